// TMarkerList: adding, editing and stepping through a record's markers.
#include "TMarkerList.h"

#include <algorithm>

int TMarkerList::Add(int64_t position, std::string name, std::string note) {
    if (name.empty()) name = "M" + std::to_string(++FNumber);
    // After the markers at the same position, so a new one is the last of them.
    const auto at = std::upper_bound(FMarkers.begin(), FMarkers.end(), position,
                                     [](int64_t p, const TMarker& m) { return p < m.Position; });
    const auto it = FMarkers.insert(at, {position, std::move(name), std::move(note)});
    return static_cast<int>(it - FMarkers.begin());
}

void TMarkerList::Remove(int index) {
    if (index >= 0 && index < Count()) FMarkers.erase(FMarkers.begin() + index);
}

void TMarkerList::Rename(int index, std::string name) {
    if (index >= 0 && index < Count()) FMarkers[static_cast<std::size_t>(index)].Name = std::move(name);
}

void TMarkerList::SetNote(int index, std::string note) {
    if (index >= 0 && index < Count()) FMarkers[static_cast<std::size_t>(index)].Note = std::move(note);
}

void TMarkerList::Clear() {
    FMarkers.clear();
    FNumber = 0;
}

int TMarkerList::Next(int64_t position, bool forward) const {
    if (forward) {
        const auto it = std::upper_bound(FMarkers.begin(), FMarkers.end(), position,
                                         [](int64_t p, const TMarker& m) { return p < m.Position; });
        return it == FMarkers.end() ? -1 : static_cast<int>(it - FMarkers.begin());
    }
    const auto it = std::lower_bound(FMarkers.begin(), FMarkers.end(), position,
                                     [](const TMarker& m, int64_t p) { return m.Position < p; });
    return it == FMarkers.begin() ? -1 : static_cast<int>(it - FMarkers.begin()) - 1;
}
