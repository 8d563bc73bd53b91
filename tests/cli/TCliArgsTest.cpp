// TCliArgs and the value parsers: the split, which fault is reported, which occurrence counts, the syntaxes.
#include "cli/TCliArgs.h"
#include "cli/uCliValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Checks how TCliArgs splits an argument list by a TCliSyntax and how the value parsers read text.
// The constructor does the split; Value, Get and Every then parse option values with the parser
// they are given, and Error holds one message for both steps. Syntax builds the table that the
// TCliArgs tests share, and its parameter decides whether earlier occurrences of a repeated option
// are checked too.
TCliSyntax Syntax(bool checkEvery = false) {
    return {.Values = {"--n", "--name", "-o", "--output"},
            .Flags = {"--flag"},
            .Aliases = {{"--output", "-o"}},
            .OptionPrefix = "-",
            .MaxOperands = 2,
            .UnknownOption = [](const std::string& a) { return "unknown " + a; },
            .ExtraOperand = [](const std::string& a) { return "extra " + a; },
            .CheckEveryOccurrence = checkEvery};
}

TEST(TCliArgs, SplitsOptionsFlagsAliasesAndOperands) {
    const std::vector<std::string> args = {"in", "--flag", "--output", "--flag", "-", "--name", ""};
    TCliArgs a(args, Syntax());
    EXPECT_EQ(a.Error(), "");
    EXPECT_EQ(a.Operands(), (std::vector<std::string>{"in", "-"})); // a lone "-" is a FILE
    EXPECT_TRUE(a.Has("--flag"));
    // An alias is stored under its target, so the value given as --output is asked for as -o, and
    // Has("--output") is false.
    EXPECT_EQ(a.Text("-o"), "--flag"); // a value is the next argument, whatever it looks like
    EXPECT_FALSE(a.Has("--output"));
    EXPECT_TRUE(a.Has("--name"));
    // An option given with an empty value counts as present, so the fallback x is not used; --n is
    // absent and gets its fallback.
    EXPECT_EQ(a.Text("--name", "x"), "");
    EXPECT_EQ(a.Text("--n", "fallback"), "fallback");
}

TEST(TCliArgs, TheFaultAtTheEarliestArgumentIsReported) {
    const auto n = Within(ParseCInteger, 0, 19);
    const struct {
        std::vector<std::string> Args;
        const char* Error;
    } cases[] = {
        {{"--n", "99", "--bogus"}, "--n takes 0..19"},
        {{"--bogus", "--n", "99"}, "unknown --bogus"},
        {{"a", "b", "c", "--n", "x"}, "extra c"},
        {{"--n", "3", "--n"}, "--n takes 0..19"}, // the value is missing: the option's own message
        {{"--name", "", "--n", "5"}, "--name takes a text"},
        {{"--n", "5", "--name", ""}, "--name takes a text"},
        {{"--n", "5", "--name", "x", "-x"}, "unknown -x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.front());
        TCliArgs a(c.Args, Syntax(true));
        // --name is asked for before --n in every case, so the order of the calls must not decide
        // the message. In the first case the split meets --bogus at index 2 before any value is
        // parsed, yet the fault of --n at index 0 has to win.
        a.Value<int64_t>(
            "--name", 0,
            [](const std::string& t) { return t.empty() ? std::nullopt : std::optional<int64_t>(1); },
            "--name takes a text");
        a.Value<int64_t>("--n", 0, n, "--n takes 0..19");
        EXPECT_EQ(a.Error(), c.Error);
    }
}

TEST(TCliArgs, LastOccurrenceCountsOrEveryOneIsChecked) {
    const auto n = Within(ParseDecimal, 0, 9);
    const struct {
        std::vector<std::string> Args;
        bool CheckEvery;
        std::optional<int64_t> Value;
    } cases[] = {
        {{}, false, 7},
        {{"--n", "x", "--n", "5"}, false, 5},
        {{"--n", "5", "--n", "x"}, false, std::nullopt},
        {{"--n", "x", "--n", "5"}, true, std::nullopt},
        {{"--n", "4", "--n", "5"}, true, 5},
    };
    for (const auto& c : cases) {
        TCliArgs a(c.Args, Syntax(c.CheckEvery));
        // The fallback 7 is for an absent option; a bad value gives nullopt instead. With x then 5
        // the result is 5 when the last occurrence counts and nullopt when every one is checked.
        EXPECT_EQ(a.Get<int64_t>("--n", 7, n), c.Value) << c.Args.size() << c.CheckEvery;
        EXPECT_EQ(a.Error(), ""); // no message, no fault
    }
    TCliArgs a(std::vector<std::string>{"--n", "1", "--n", "x", "--n", "3"}, Syntax());
    // Every drops the value that fails, keeps the others in order and still reports the fault.
    EXPECT_EQ(a.Every<int64_t>("--n", n, "bad"), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(a.Error(), "bad");
}

TEST(TCliArgs, MissingValueAndEmptyOperands) {
    TCliSyntax s = Syntax();
    s.MissingValue = [](const std::string& a) { return a + " needs a value"; };
    s.MaxOperands = 1;
    // An empty operand holds its place only until another one arrives: "" then f gives f, while f
    // then "" exceeds the limit of one, and the message ends with the empty text.
    s.EmptyOperandIsNone = true;
    const struct {
        std::vector<std::string> Args;
        std::vector<std::string> Operands;
        const char* Error;
    } cases[] = {
        {{"f", "--n"}, {"f"}, "--n needs a value"},
        {{"", "f"}, {"f"}, ""},
        {{"f", ""}, {"f"}, "extra "},
        {{"", ""}, {""}, ""},
        {{"f", "g", "--bogus"}, {"f"}, "extra g"},
    };
    for (const auto& c : cases) {
        const TCliArgs a(c.Args, s);
        EXPECT_EQ(a.Operands(), c.Operands) << c.Args[0] << "|" << c.Args[1];
        EXPECT_EQ(a.Error(), c.Error);
    }
    const TCliArgs none(std::vector<std::string>{"--n", "-x"}, TCliSyntax{});
    EXPECT_EQ(none.Operands(), (std::vector<std::string>{"--n", "-x"})); // a command without options
}

TEST(CliValues, EachSyntaxTakesItsOwnSpellings) {
    // The C forms accept a leading blank, a plus sign and a hex prefix, which the plain forms
    // refuse; a trailing blank fails in all four. 010 is octal 8 to ParseCInteger alone. Twenty
    // nines overflow 64 bits: ParseDecimal refuses them, ParseCInteger stops at LONG_MAX and the
    // real parsers give 1e20.
    const struct {
        const char* Text;
        std::optional<int64_t> Decimal, CInteger;
        std::optional<double> Real, CReal;
    } cases[] = {
        {"12", 12, 12, 12, 12},
        {"-3", -3, -3, -3, -3},
        {"+3", std::nullopt, 3, std::nullopt, 3},
        {" 3", std::nullopt, 3, std::nullopt, 3},
        {"3 ", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"0x378", std::nullopt, 0x378, std::nullopt, 0x378},
        {"010", 10, 8, 10, 10},
        {"1e6", std::nullopt, std::nullopt, 1e6, 1e6},
        {"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"x", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, LONG_MAX, 1e20, 1e20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseDecimal(c.Text), c.Decimal);
        EXPECT_EQ(ParseCInteger(c.Text), c.CInteger);
        EXPECT_EQ(ParseReal(c.Text), c.Real);
        EXPECT_EQ(ParseCReal(c.Text), c.CReal);
    }
    EXPECT_TRUE(std::isinf(*ParseReal("inf")));
    EXPECT_EQ(Within(ParseDecimal, 1, 32)("33"), std::nullopt);
    EXPECT_EQ(Within(ParseDecimal, 1, 32)("32"), 32);
    EXPECT_EQ(OneOf({"h", "l"})("l"), "l");
    EXPECT_EQ(OneOf({"h", "l"})("x"), std::nullopt);
}

} // namespace
