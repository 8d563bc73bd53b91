// uFindParse: checks a typed search condition against a record and turns it into a TFindCondition.
#pragma once

#include "TFindCondition.h"
#include "TFindQuery.h"

#include <cstdint>
#include <string>

// "" and the condition in out, or the reason the query is refused (out is then left as it was).
std::string ParseFindQuery(const TFindQuery& query, const TFindTarget& target, TFindCondition& out);

// A width: a number with a time unit (s, ms, us, ns, ps) at rate samples per second, or a whole number
// of samples. roundUp: a minimum (a part of a sample counts as one more); otherwise a maximum.
std::string ParseWidth(const std::string& text, double rate, bool roundUp, int64_t& samples);

// One group value in its radix (0 binary, 1 octal, 2 decimal, 3 hexadecimal) with don't-care digits
// ('?', 'x' or 'X'; binary: bits) over width bits; a trailing radix letter as the view writes it is taken.
std::string ParseGroupValue(const std::string& text, int radix, int width, TFindValue& out);
