/*
 * Pins down how numbers become text and text becomes numbers, mostly through tables of input and
 * expected result. The float functions take the separator as an argument, so nothing here depends
 * on regional settings. Text that is no number gives an empty optional, whereas narrowing to a
 * single reports overflow by an exception. One test chains FloatToStr, TryStrToFloat and
 * NarrowToSingle to show that they lose nothing together.
 */
#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

TEST(NumberText, IntegersInDecimalAndHexadecimal) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // Hexadecimal digits are a magnitude, not a bit pattern: "-0x80000000" is INT32_MIN, while
  // "0x80000000" is too large. Leading zeros do not count towards overflow.
  const Case good[] = {
      {"0", 0},
      {"42", 42},
      {"-17", -17},
      {"+5", 5},
      {"007", 7},
      {"0x10", 16},
      {"0X1f", 31},
      {"$FF", 255},
      {"$ff", 255},
      {"-0x10", -16},
      {"-$10", -16},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"0x7FFFFFFF", INT32_MAX},
      {"-0x80000000", INT32_MIN},
      {"00000000000000000000012", 12},
  };
  for (const Case& c : good) {
    EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
  }
  // The whole text must be a number, without blanks around it. A sign goes before the prefix, so
  // "$-1" fails where "-$10" passes.
  const char* bad[] = {
      "",           "-",           "+",          "0x",         "$",
      "2147483648", "-2147483649", "0x80000000", "0xFFFFFFFF", "99999999999999999999999",
      "12a",        " 12",         "12 ",        "1.5",        "0x1G",
      "x10",        "--1",         "1e3",        "0x-1",       "$-1",
      "\xB9"};
  for (const char* text : bad) {
    EXPECT_EQ(TryStrToInt(text), std::nullopt) << text;
  }
  // Written as a difference because 2147483648 does not fit a 32-bit int.
  EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(123), "123");
}

TEST(NumberText, FloatsInTheGeneralFormWithFifteenDigits) {
  struct Case {
    double value;
    const char* separator;
    const char* text;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Values are rounded to fifteen significant digits and lose their trailing zeros. From 1E15
  // upwards, and for 0.000001, the exponent form is used, while 0.00001 is still written out. The
  // form is chosen after rounding: 999999999999999.9 rounds up to 1E15. Negative zero loses its
  // sign.
  const Case cases[] = {
      {static_cast<double>(0.1f), ",", "0,100000001490116"},
      {static_cast<double>(0.1f), ".", "0.100000001490116"},
      {0.0, ",", "0"},
      {-0.0, ",", "0"},
      {1.0, ",", "1"},
      {100.0, ".", "100"},
      {-2.5, ",", "-2,5"},
      {1.0 / 3.0, ".", "0.333333333333333"},
      {2.0 / 3.0, ".", "0.666666666666667"},
      {0.00001, ".", "0.00001"},
      {0.0000123, ",", "0,0000123"},
      {0.000001, ".", "1E-6"},
      {1.5e-7, ",", "1,5E-7"},
      {123456789012345.0, ".", "123456789012345"},
      {1e15, ".", "1E15"},
      {1234567890123456.0, ",", "1,23456789012346E15"},
      {999999999999999.9, ".", "1E15"},
      {1e20, ".", "1E20"},
      {-1e39, ",", "-1E39"},
      {static_cast<double>(FLT_MAX), ".", "3.40282346638529E38"},
      {5e-324, ".", "4.94065645841247E-324"},
      {nan, ".", "NAN"},
      {inf, ".", "INF"},
      {-inf, ".", "-INF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToStr(c.value, c.separator), c.text);
  }
  EXPECT_EQ(FloatToStr(2.25, "||"), "2||25");  // a separator of more than one character
}

TEST(NumberText, FloatsReadOnlyWithTheUsersSeparator) {
  struct Case {
    const char* text;
    const char* separator;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Digits on one side of the separator are enough, so ",5" and "5," are numbers. Values out of
  // range are no failure here: they become infinity or zero, even when the exponent itself would
  // overflow an integer.
  const Case good[] = {
      {"0,100000001490116", ",", 0.100000001490116},
      {"1,5", ",", 1.5},
      {"-1,5", ",", -1.5},
      {"+2", ",", 2.0},
      {",5", ",", 0.5},
      {"5,", ",", 5.0},
      {"1,5E2", ",", 150.0},
      {"1e-3", ",", 0.001},
      {"1E+3", ",", 1000.0},
      {"1E39", ",", 1e39},
      {"1.5", ".", 1.5},
      {"1E400", ".", inf},
      {"-1E400", ".", -inf},
      {"123456789e999999999999", ".", inf},
      {"1E-400", ".", 0.0},
      {"0,0000000000000000000001E-400", ",", 0.0},
  };
  for (const Case& c : good) {
    EXPECT_EQ(TryStrToFloat(c.text, c.separator), c.value) << c.text;
  }
  // A separator alone is no number, an exponent needs digits before and after its letter, and the
  // names that FloatToStr writes for infinity and NaN are not read back.
  const char* bad[] = {"1.5", "",    ",",   "E5",   "1E",   "1E+", "1,5,5", " 1",
                       "1 ",  "INF", "NAN", "0x10", "1,5x", "--1", "1E5,5", "\xB9"};
  for (const char* text : bad) {
    EXPECT_EQ(TryStrToFloat(text, ","), std::nullopt) << text;
  }
  EXPECT_EQ(TryStrToFloat("1,5", "."), std::nullopt);
}

TEST(NumberText, EverySingleComesBackThroughItsText) {
  // Includes the extremes of the type: 1e-45f becomes the smallest subnormal single, and
  // 16777217.0f already rounds to 16777216, as a single has 24 significant bits.
  const float values[] = {0.1f,   1.0f / 3.0f, FLT_MAX,     -FLT_MAX, FLT_MIN,   1e-45f,  -123.456f,
                          1e-10f, 3e38f,       16777217.0f, 0.00001f, 123456.7f, -0.0001f};
  for (const char* separator : {",", "."}) {
    for (float value : values) {
      std::string text = FloatToStr(value, separator);
      std::optional<double> back = TryStrToFloat(text, separator);
      ASSERT_TRUE(back.has_value()) << text;
      float single = NarrowToSingle(*back);
      // Compares the bits, which is stricter than ==: zeros of different sign would differ.
      EXPECT_EQ(std::memcmp(&single, &value, sizeof value), 0) << text;
    }
  }
}

TEST(NumberText, NarrowingFailsBeyondTheLargestSingle) {
  EXPECT_THROW(NarrowToSingle(1e39), EOverflow);
  EXPECT_THROW(NarrowToSingle(-1e39), EOverflow);
  // Exactly halfway between FLT_MAX and 2 to the power of 128; the tie goes to the even side,
  // which is out of range. The double just below this one, tested further down, still rounds to
  // FLT_MAX.
  EXPECT_THROW(NarrowToSingle(0x1.ffffffp127), EOverflow);  // rounds to infinity
  EXPECT_THROW(NarrowToSingle(std::numeric_limits<double>::max()), EOverflow);
  EXPECT_EQ(NarrowToSingle(0x1.fffffefffffffp127), FLT_MAX);  // still rounds down
  EXPECT_EQ(NarrowToSingle(static_cast<double>(FLT_MAX)), FLT_MAX);
  // Too small for a single is no error; the value becomes zero.
  EXPECT_EQ(NarrowToSingle(1e-50), 0.0f);
  // Only finite values can overflow; infinity and NaN pass through.
  EXPECT_TRUE(std::isinf(NarrowToSingle(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(NarrowToSingle(std::numeric_limits<double>::quiet_NaN())));

  try {
    NarrowToSingle(1e39);
    FAIL() << "no overflow";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(),
              "Gleitkomma\xFC"
              "berlauf");
  }
}

}  // namespace
