/*
 * Checks the text form in which puzzles keep their state: cPuzzleStateWriter appends values, each
 * followed by its separator, and cPuzzleStateReader takes them back in the same order. Each read
 * gives the range or the character set it accepts, and the first misfit makes the reader fail for
 * good. Callers can therefore read everything first and ask Finish once at the end, which also
 * demands that no text is left over.
 */
#include "game/scenekit/cPuzzleStateReader.h"
#include "game/scenekit/cPuzzleStateWriter.h"
#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <string>

namespace {

TEST(cPuzzleStateTextTest, KnotPositionsRoundTripUnderACommaLocale)
{
    CommaLocale german;
    // Without the locale the test could not show anything, so it is skipped rather than passed.
    if (!german.Active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5"); // the locale is in effect

    cPuzzleStateWriter out;
    // The decimal sign has to stay a point under this locale: a comma would look like the
    // separator that ends the value.
    out.Float(0.0248f, 4, L',').Float(-0.1572f, 4, L';');
    EXPECT_EQ(out.Get(), L"0.0248,-0.1572;");

    cPuzzleStateReader in(out.Get());
    // No separator is named here, and the read then accepts the comma after x as well as the
    // semicolon after y.
    const float x = in.Float(-1.0f, 1.0f);
    const float y = in.Float(-1.0f, 1.0f);
    EXPECT_TRUE(in.Finish());
    EXPECT_FLOAT_EQ(x, 0.0248f);
    EXPECT_FLOAT_EQ(y, -0.1572f);
}

TEST(cPuzzleStateTextTest, IntegerGroupsReadBackWithTheirSeparators)
{
    // Scene 58's weights: disc ",", slot "|".
    cPuzzleStateWriter out;
    out.Int(0, L',').Int(5, L'|').Int(4, L',').Int(0, L'|');
    EXPECT_EQ(out.Get(), L"0,5|4,0|");
    cPuzzleStateReader in(out.Get());
    // Naming the separator makes it part of the check, so a disc and a slot cannot trade places
    // unnoticed.
    EXPECT_EQ(in.Int(0, 5, L','), 0);
    EXPECT_EQ(in.Int(0, 5, L'|'), 5);
    EXPECT_EQ(in.Int(0, 5, L','), 4);
    EXPECT_EQ(in.Int(0, 5, L'|'), 0);
    EXPECT_TRUE(in.Finish());
}

TEST(cPuzzleStateTextTest, BlanksBeforeAValueAndNegativeValuesAreRead)
{
    // Scene 64 writes "%d,%d; " groups; scene 60 writes -1 for an empty cell.
    cPuzzleStateReader in(L"3,4; 2,0; -1|");
    EXPECT_EQ(in.Int(0, 7), 3);
    EXPECT_EQ(in.Int(0, 7), 4);
    EXPECT_EQ(in.Int(0, 7), 2);
    EXPECT_EQ(in.Int(0, 7), 0);
    EXPECT_EQ(in.Int(-1, 7), -1);
    EXPECT_TRUE(in.Finish());
}

struct sBadText {
    const char* name;
    const wchar_t* text;
};

class BadStateText : public ::testing::TestWithParam<sBadText> {};

// Three knots of two coordinates in [-1, 1]; any fault fails the whole text.
TEST_P(BadStateText, FailsAsAWhole)
{
    cPuzzleStateReader in(GetParam().text);
    float sum = 0.0f;
    // Even reads want a comma and odd ones a semicolon. In "0,1,0,2;" the first read takes 0, the
    // second takes 1 but meets a comma where the semicolon belongs. The loop runs on past the
    // fault, since reading from a failed reader is allowed.
    for (int i = 0; i < 6; ++i)
        sum += in.Float(-1.0f, 1.0f, i % 2 ? L';' : L',');
    EXPECT_FALSE(in.Ok());
    EXPECT_FALSE(in.Finish());
    // After the failure every read answers the low bound.
    EXPECT_EQ(in.Float(-1.0f, 1.0f), -1.0f);
    EXPECT_EQ(in.Int(3, 9), 3);
}

// The last argument turns each row's name into the test's suffix, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    , BadStateText,
    ::testing::Values(sBadText{"OutOfBounds", L"0.1,0.2;1.5,0.2;0.3,0.4;"},
                      sBadText{"Short", L"0.1,0.2;0.3,0.4;"},
                      sBadText{"ShortInsideAValue", L"0.1,0.2;0.3,0.4;0.5"},
                      sBadText{"CommaAsDecimalPoint", L"0,1,0,2;0,3,0,4;0,5,0,6;"},
                      sBadText{"WrongSeparator", L"0.1;0.2;0.3,0.4;0.5,0.6;"},
                      sBadText{"NotANumber", L"0.1,nan;0.3,0.4;0.5,0.6;"},
                      sBadText{"Letters", L"0.1,x;0.3,0.4;0.5,0.6;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(cPuzzleStateTextTest, ExtraValuesOrAFractionInAnIntegerFail)
{
    // Two good reads leave "3|" behind; Ok judges only what was read, and Finish alone notices the
    // rest.
    cPuzzleStateReader extra(L"1|2|3|");
    extra.Int(0, 9);
    extra.Int(0, 9);
    EXPECT_TRUE(extra.Ok());
    EXPECT_FALSE(extra.Finish());

    cPuzzleStateReader fraction(L"1.5|");
    fraction.Int(0, 9);
    EXPECT_FALSE(fraction.Ok());
}

TEST(cPuzzleStateTextTest, CharactersComeFromTheAllowedSetAndEmptyIsTheInitialLayout)
{
    // Scene 54: column and row digits, then one letter per move.
    cPuzzleStateReader moves(L"23LRU");
    // Characters stand side by side without separators, so each read takes exactly one.
    EXPECT_EQ(moves.Char(L"01234"), L'2');
    EXPECT_EQ(moves.Char(L"01234"), L'3');
    std::wstring letters;
    while (!moves.AtEnd())
        letters.push_back(moves.Char(L"LRUD"));
    EXPECT_EQ(letters, L"LRU");
    EXPECT_TRUE(moves.Finish());

    // The 2 is an allowed digit; the X is not among the move letters and fails the reader.
    cPuzzleStateReader wrong(L"2X");
    wrong.Char(L"01234");
    wrong.Char(L"LRUD");
    EXPECT_FALSE(wrong.Ok());

    cPuzzleStateReader empty(L"");
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.Finish());
}

} // namespace
