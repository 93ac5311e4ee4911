// The payload text forms: exact texts, read-back, malformed input, and the same texts under a
// locale that writes decimal commas.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/net/Value.h"
#include "game/net/WireEncoding.h"

using game::WireEncoding;
using game::WireFormatError;

namespace {

TEST(WireEncodingTest, IntegersBothWays) {
    EXPECT_EQ(WireEncoding::IntToString(-42), "-42");
    EXPECT_EQ(WireEncoding::IntToString(1500), "1500");
    EXPECT_EQ(WireEncoding::IntToString(INT32_MIN), "-2147483648");
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Blanks, tabs and line breaks around the number are skipped and a leading plus is allowed.
    // Both ends of the 32-bit range have to parse, so the overflow check must not cut off the
    // limits themselves.
    for (const Case& c : {Case{" 7 ", 7}, Case{"-3", -3}, Case{"+12", 12}, Case{"\t2147483647\n", INT32_MAX},
                          Case{"-2147483648", INT32_MIN}})
        EXPECT_EQ(WireEncoding::StringToInt(c.text), c.value) << c.text;
    // Every text here has to throw instead of giving a partial value, such as 12 for "12a".
    // 2147483648 is one past INT32_MAX, and "-" is a sign with no digits after it.
    for (const char* bad : {"", " ", "1.5", "12a", "--1", "+-1", "2147483648", "0x10", "1 2", "-"})
        EXPECT_THROW(WireEncoding::StringToInt(bad), WireFormatError) << bad;
}

TEST(WireEncodingTest, FloatsWriteShortestAndReadBack) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case& c : {Case{1.0f, "1"}, Case{0.733f, "0.733"}, Case{0.5f, "0.5"}, Case{-2.25f, "-2.25"},
                          Case{0.2f, "0.2"}, Case{1e-5f, "1e-05"}})
        EXPECT_EQ(WireEncoding::FloatToString(c.value), c.text);
    // The allowed error grows with the value: about 0.12 for 123456.7 but only 1e-9 for -0.001.
    // std::abs keeps the bound positive for the negative case.
    for (float v : {1.0f / 3.0f, 123456.7f, -0.001f, 3.0e8f})
        EXPECT_NEAR(WireEncoding::StringToFloat(WireEncoding::FloatToString(v)), v, std::abs(v) * 1e-6f);

    struct Parse {
        const char* text;
        float value;
    };
    // When reading, a comma only groups thousands, so "1,500.25" is 1500.25 and not 1.5.
    for (const Parse& p : {Parse{"1,500.25", 1500.25f}, Parse{" -0.5 ", -0.5f}, Parse{"+2", 2.0f},
                           Parse{"1e3", 1000.0f}, Parse{".5", 0.5f}})
        EXPECT_FLOAT_EQ(WireEncoding::StringToFloat(p.text), p.value) << p.text;
    // C parsers such as strtof accept "inf", "nan" and the hex form "0x1p3", so they need refusing
    // explicitly. "1e999" is well formed but too large for a float.
    for (const char* bad : {"", "abc", "1.2.3x", "inf", "nan", "Infinity", "1e999", "0x1p3", "1;2"})
        EXPECT_THROW(WireEncoding::StringToFloat(bad), WireFormatError) << bad;
}

TEST(WireEncodingTest, VectorsAndRotationsUnderPrefixedKeys) {
    eng::net::Hashtable table;
    WireEncoding::VecToHash(table, {-165, 291, -500}, "pos");
    WireEncoding::QuatToHash(table, {0, 0.7071068f, 0, 0.7071068f}, "rot");
    // Three keys for the vector and four for the rotation, each made of the prefix and the
    // component's letter.
    ASSERT_EQ(table.Count(), 7u);
    // Vectors and rotations are written with exactly two decimals, unlike FloatToString, which
    // gives the shortest text. So 0.7071068 is sent as "0.71".
    EXPECT_EQ(*table.Find("posx")->AsText(), "-165.00");
    EXPECT_EQ(*table.Find("posy")->AsText(), "291.00");
    EXPECT_EQ(*table.Find("posz")->AsText(), "-500.00");
    EXPECT_EQ(*table.Find("roty")->AsText(), "0.71");
    EXPECT_EQ(*table.Find("rotw")->AsText(), "0.71");

    // The components are passed as x, y, z, w. The squared length that comes back is 2 x 0.71 x
    // 0.71 = 1.0082, so a caller that needs a unit rotation has to normalise it.
    const eng::Quaternion q =
        WireEncoding::StringToQuat(*table.Find("rotx")->AsText(), *table.Find("roty")->AsText(),
                                   *table.Find("rotz")->AsText(), *table.Find("rotw")->AsText());
    // Kept as parsed: 0.71 is not renormalised.
    EXPECT_FLOAT_EQ(q.y, 0.71f);
    EXPECT_FLOAT_EQ(q.w, 0.71f);
    EXPECT_EQ(WireEncoding::StringToVector3("1.5", "-2", "3"), eng::Vector3(1.5f, -2, 3));
    EXPECT_THROW(WireEncoding::StringToVector3("1", "x", "3"), WireFormatError);

    // A prefix can be used once per table; the first set of keys stays as it was.
    EXPECT_THROW(WireEncoding::VecToHash(table, {1, 2, 3}, "pos"), std::invalid_argument);
    EXPECT_EQ(*table.Find("posx")->AsText(), "-165.00");
}

TEST(WireEncodingTest, ColoursDropAlphaAndNeedThreeParts) {
    EXPECT_EQ(WireEncoding::ColorToString({1, 1, 1, 1}), "1;1;1");
    EXPECT_EQ(WireEncoding::ColorToString({0.2f, 0.4f, 0.6f, 0.5f}), "0.2;0.4;0.6");
    const eng::Color back = WireEncoding::StringToColor("0.2;0.4;0.6");
    EXPECT_FLOAT_EQ(back.r, 0.2f);
    EXPECT_FLOAT_EQ(back.b, 0.6f);
    EXPECT_FLOAT_EQ(back.a, 1.0f);
    // A fourth part is tolerated but ignored: alpha comes back as 1, not 0.5.
    const eng::Color red = WireEncoding::StringToColor("1;0;0;0.5");
    EXPECT_EQ(red, eng::Color(1, 0, 0, 1));
    // An empty middle part is an error, not a zero, so "1;;0" fails although it has two
    // separators.
    for (const char* bad : {"1;0", "", "1;;0", "1;0;zero"})
        EXPECT_THROW(WireEncoding::StringToColor(bad), WireFormatError) << bad;
}

// A numpunct that writes and reads a decimal comma and groups thousands with ".".
class CommaPunct : public std::numpunct<char> {
  protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The characters are used as numbers, so "\3" means groups of three digits; the text "3" would
    // mean groups of 51.
    std::string do_grouping() const override { return "\3"; }
};

// Installs a decimal-comma locale as the global one (C and C++) for the test's lifetime.
class CommaLocale {
  public:
    CommaLocale() : previous_(std::locale()) {
        // With a null argument setlocale only reports the current setting. The library may reuse
        // the returned text on the next call, so it is copied into a string before the locale
        // changes.
        const char* c = std::setlocale(LC_ALL, nullptr);
        previousC_ = c ? c : "C";
        try {
            // Throws std::runtime_error on a machine where this locale is not installed, which
            // leads to the hand-made facet below.
            std::locale::global(std::locale("de_DE.UTF-8"));
            name_ = "de_DE.UTF-8";
        } catch (const std::runtime_error&) {
            // The new locale owns the facet and deletes it with its last reference, so there is no
            // matching delete here.
            std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
            name_ = "custom numpunct";
        }
    }
    ~CommaLocale() {
        // Installing a named C++ locale also sets the C locale, so the saved C setting is put back
        // last and has the final word.
        std::locale::global(previous_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }
    const std::string& name() const { return name_; }

  private:
    std::locale previous_;
    std::string previousC_;
    std::string name_;
};

TEST(WireEncodingTest, SameTextsUnderADecimalCommaLocale) {
    // The reference texts are made before the comma locale goes in. Its destructor restores the
    // old one even when an ASSERT leaves the test early.
    const std::string plainFloat = WireEncoding::FloatToString(0.733f);
    const std::string plainColour = WireEncoding::ColorToString({1, 0.733f, 0.733f, 1});
    CommaLocale locale;
    // The locale is really in force for streams: the failure mode this guards against.
    std::ostringstream probe;
    probe << 0.5;
    ASSERT_EQ(probe.str(), "0,5") << locale.name();

    EXPECT_EQ(WireEncoding::FloatToString(0.733f), plainFloat);
    EXPECT_EQ(WireEncoding::FloatToString(1234567.0f), "1234567");
    EXPECT_EQ(WireEncoding::ColorToString({1, 0.733f, 0.733f, 1}), plainColour);
    EXPECT_EQ(WireEncoding::ColorToString({1, 0.733f, 0.733f, 1}), "1;0.733;0.733");
    EXPECT_EQ(WireEncoding::FixedTwo(-165.0f), "-165.00");
    EXPECT_EQ(WireEncoding::IntToString(1500), "1500");
    EXPECT_FLOAT_EQ(WireEncoding::StringToFloat("291.50"), 291.5f);
    // In this locale a comma is the decimal sign, so a reader that followed it would stop at 1.5;
    // the wire meaning has to stay 1500.5.
    EXPECT_FLOAT_EQ(WireEncoding::StringToFloat("1,500.5"), 1500.5f);
    EXPECT_EQ(WireEncoding::StringToInt(" 7 "), 7);
}

}  // namespace
