// TFindQuery: a search condition as the user typed it, field by field, before it is checked.
#pragma once

#include <string>
#include <vector>

struct TFindQuery {
    std::string Channel;  // "9": a channel as the user counts them (1..32)
    std::string Level;    // "high" | "low"
    std::string Edge;     // "rising" | "falling" | "any"
    std::string Pulse;    // "high" | "low"
    std::string Min, Max; // pulse widths: "5us", "1.5ms", "200" (samples)
    std::string Group;    // a group's name
    std::string Value;    // "3?", "1x0x"; several separated by blanks or commas: a sequence
    std::string Relation; // "=" (default), "!=", "<", ">"
    std::string Pattern;  // "9=1 10=0 11=x 12=r": levels and at most one edge (r, f or e)
    std::string Text;     // decoded text, plain
    std::string Regex;    // decoded text, a regular expression
    std::string Bytes;    // "12 C5": successive data bytes
};

// What a query is checked against: the channels the record has and its groups.
struct TFindGroup {
    std::string Name;
    int Radix = 3;
    std::vector<int> Channels; // 0-based, member 0 the least significant bit
};

struct TFindTarget {
    int Channels = 32; // channels the record holds (16 in run-length mode)
    double SampleRate = 100e6;
    std::vector<TFindGroup> Groups;
};
