// TMarkerList: a record's named markers with their notes, kept in the order of their positions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TMarker {
    int64_t Position = 0;
    std::string Name;
    std::string Note;
};

class TMarkerListener {
public:
    virtual ~TMarkerListener() = default;
    // A marker was added, removed, renamed or given a note, or all went.
    virtual void MarkersChanged() = 0;
};

class TMarkerList {
public:
    TMarkerList() = default;
    // The listeners are the list's own, not a copy's.
    TMarkerList(const TMarkerList& other) : FMarkers(other.FMarkers), FNumber(other.FNumber) {}
    TMarkerList& operator=(const TMarkerList& other);

    // Adds a marker at position; an empty name becomes "M<n>" with the next unused number. Returns its index.
    int Add(int64_t position, std::string name = {}, std::string note = {});
    void Remove(int index);
    void Rename(int index, std::string name);
    void SetNote(int index, std::string note);
    void Clear();

    [[nodiscard]] int Count() const { return static_cast<int>(FMarkers.size()); }
    [[nodiscard]] const TMarker& operator[](int i) const { return FMarkers.at(static_cast<std::size_t>(i)); }
    // The first marker after position (forward) or the last one before it, or -1.
    [[nodiscard]] int Next(int64_t position, bool forward) const;

    void AddListener(TMarkerListener* listener);
    void RemoveListener(TMarkerListener* listener);

private:
    std::vector<TMarker> FMarkers;
    int FNumber = 0; // the number of the last default name given
    std::vector<TMarkerListener*> FListeners;
    void Changed();
};
