// TMarkerList: adding, editing and stepping through a record's markers.
#include "TMarkerList.h"

#include <algorithm>

// Keeps the markers sorted by position, which lets Add and Next use binary searches. A position is
// set only on insertion, so renaming or changing a note cannot break the order, while Add and
// Remove shift the indexes of later markers. Edits finish changing the list before Changed tells
// the listeners, so these see the new state.
int TMarkerList::Add(int64_t position, std::string name, std::string note) {
    // Only default names advance the number and Remove gives none back: after M1 and M2, removing
    // M2 makes the next one M3.
    if (name.empty()) name = "M" + std::to_string(++FNumber);
    // After the markers at the same position, so a new one is the last of them.
    const auto at = std::upper_bound(FMarkers.begin(), FMarkers.end(), position,
                                     [](int64_t p, const TMarker& m) { return p < m.Position; });
    const auto it = FMarkers.insert(at, {position, std::move(name), std::move(note)});
    // Taken before Changed, because a listener that edits the list would invalidate the iterator.
    const int index = static_cast<int>(it - FMarkers.begin());
    Changed();
    return index;
}

void TMarkerList::Remove(int index) {
    if (index < 0 || index >= Count()) return;
    FMarkers.erase(FMarkers.begin() + index);
    Changed();
}

void TMarkerList::Rename(int index, std::string name) {
    if (index < 0 || index >= Count()) return;
    FMarkers[static_cast<std::size_t>(index)].Name = std::move(name);
    Changed();
}

void TMarkerList::SetNote(int index, std::string note) {
    if (index < 0 || index >= Count()) return;
    FMarkers[static_cast<std::size_t>(index)].Note = std::move(note);
    Changed();
}

void TMarkerList::Clear() {
    const bool had = !FMarkers.empty();
    FMarkers.clear();
    // Numbering restarts at M1 even when the list was already empty, though listeners are then not
    // told.
    FNumber = 0;
    if (had) Changed();
}

int TMarkerList::Next(int64_t position, bool forward) const {
    if (forward) {
        // Markers at position itself are passed over in both directions: with markers at 10, 20,
        // 20, 30, going forward from 20 gives index 3 and going back gives index 0.
        const auto it = std::upper_bound(FMarkers.begin(), FMarkers.end(), position,
                                         [](int64_t p, const TMarker& m) { return p < m.Position; });
        return it == FMarkers.end() ? -1 : static_cast<int>(it - FMarkers.begin());
    }
    const auto it = std::lower_bound(FMarkers.begin(), FMarkers.end(), position,
                                     [](const TMarker& m, int64_t p) { return m.Position < p; });
    return it == FMarkers.begin() ? -1 : static_cast<int>(it - FMarkers.begin()) - 1;
}

TMarkerList& TMarkerList::operator=(const TMarkerList& other) {
    if (this == &other) return *this;
    FMarkers = other.FMarkers;
    FNumber = other.FNumber;
    // FListeners is left alone: this list's own listeners stay and learn of the new contents.
    Changed();
    return *this;
}

void TMarkerList::AddListener(TMarkerListener* listener) {
    // Adding a listener twice has no effect, so it is told once per change and one removal is
    // enough.
    if (std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
        FListeners.push_back(listener);
}

void TMarkerList::RemoveListener(TMarkerListener* listener) {
    std::erase(FListeners, listener);
}

void TMarkerList::Changed() {
    // A listener may stop listening while it is told.
    const std::vector<TMarkerListener*> listeners = FListeners;
    for (TMarkerListener* l : listeners)
        l->MarkersChanged();
}
