#include "base/IniText.h"

#include <gtest/gtest.h>

namespace {

struct ReadCase {
  std::string text;
  const char* section;
  const char* key;
  std::optional<std::string> value;
};

std::string Bytes(const char* text, std::size_t size) {
  return std::string(text, size);
}

TEST(IniText, ReadsAsTheProfileFunctionsDo) {
  const std::optional<std::string> none;
  const ReadCase cases[] = {
      {"[a]\r\nk=v\r\n", "a", "k", "v"},
      {"[A]\r\nK=v\r\n", "a", "k", "v"},                        // names without regard to case
      {"[\xC4rger]\r\n\xD6l=v\r\n", "\xE4RGER", "\xF6L", "v"},  // Windows-1252 letters too
      {"[ a ]\r\nk=v\r\n", "a", "k", "v"},                      // blanks around names
      {" [a]\r\nk=v\r\n", "a", "k", "v"},
      {"[\ta\t]\r\nk=v\r\n", "a", "k", "v"},
      {"[a]junk\r\nk=v\r\n", "a", "k", "v"},
      {"[a]]\r\nk=v\r\n", "a]", "k", "v"},  // the last bracket closes
      {"[a\r\nk=v\r\n", "a", "k", none},    // no bracket, no section
      {"x[a]\r\nk=v\r\n", "a", "k", none},
      {"[a]\r\n  k  =  v w  \r\n", "a", "k", "v w"},  // blanks around key and value
      {"[a]\r\n\tk\t=\tv\t\r\n", "a", "k", "v"},
      {"[a]\r\n\vk=v\v\r\n", "a", "k", "v"},
      {"[a]\r\nk=v\r\n", " a ", " k ", "v"},  // and around the names asked for
      {"[a]\r\nmy key=v\r\n", "a", "my key", "v"},
      {"[a]\r\nmy  key=v\r\n", "a", "my key", none},
      {"[a]\r\nk=a=b\r\n", "a", "k", "a=b"},
      {"[a]\r\nk=\r\n", "a", "k", ""},
      {"[a]\r\nk= \r\n", "a", "k", ""},
      {"[a]\r\nk\r\n", "a", "k", none},  // a key without a value
      {"[a]\r\nk\r\nk=2\r\n", "a", "k", none},
      {"[a]\r\n=v\r\n", "a", "", "v"},
      {"[a]\r\nk=\"v\"\r\n", "a", "k", "v"},  // one pair of quotes goes
      {"[a]\r\nk='v'\r\n", "a", "k", "v"},
      {"[a]\r\nk= \"v\" \r\n", "a", "k", "v"},
      {"[a]\r\nk=\" v \"\r\n", "a", "k", " v "},
      {"[a]\r\nk=\"v'\r\n", "a", "k", "\"v'"},
      {"[a]\r\nk=\"\r\n", "a", "k", "\""},
      {"[a]\r\nk=\"\"\"\r\n", "a", "k", "\""},
      {"[a]\r\nk=''\r\n", "a", "k", ""},
      {"[a]\r\nk=v\"\r\n", "a", "k", "v\""},
      {"[a]\r\n;k=v\r\n", "a", ";k", "v"},  // no comments
      {"[a]\r\n;k=v\r\n", "a", "k", none},
      {"[a]\r\nk=v;c\r\n", "a", "k", "v;c"},
      {"[a]\r\nk=1\r\nk=2\r\n", "a", "k", "1"},  // the first entry wins
      {"[a]\r\nK=1\r\nk=2\r\n", "a", "k", "1"},
      {"[a]\r\nk=1\r\n[a]\r\nk=2\r\nj=3\r\n", "a", "j", none},  // and the first section
      {"[A]\r\n[a]\r\nk=2\r\n", "a", "k", none},
      {"k=1\r\n[a]\r\n", "", "k", "1"},  // the nameless section
      {"[]\r\nk=v\r\n", "", "k", none},
      {"[a]\r\n[b]\r\nk=v\r\n", "a", "k", none},
      {"[a]\r\n  [b]\r\nk=v\r\n", "b", "k", "v"},
      {"[a]\r\n[x=1\r\n", "a", "[x", "1"},
      {"[a]\r\n[x]=1\r\n", "a", "[x]", none},
      {"[a]\rk=v\r", "a", "k", "v"},  // every kind of line end
      {"[a]\nk=v\n", "a", "k", "v"},
      {"[a]\nk=v", "a", "k", "v"},
      {"[a]\r\nk=v\rw=2\r\n", "a", "w", "2"},
      {"[a]\r\n\r\n  \r\nk=v\r\n", "a", "k", "v"},
      {Bytes("[a]\r\nk=v\0w\r\nj=2\r\n", 17), "a", "k", "v"},  // a NUL ends the line's text
      {Bytes("[a]\r\nk=v\0w\r\nj=2\r\n", 17), "a", "j", "2"},
      {"[a]\r\nk=v\xE4\x80\r\n", "a", "k", "v\xE4\x80"},  // bytes stay bytes
      {"[a]\r\nk=\xA0v\xA0\r\n", "a", "k", "\xA0v\xA0"},
      {"\xEF\xBB\xBF[a]\r\nk=v\r\n", "a", "k", "v"},  // a UTF-8 mark hides nothing
      {"", "a", "k", none},
      {"[a]\r\nk=v\r\n", "b", "k", none},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(TIniText(c.text).Read(c.section, c.key), c.value)
        << ::testing::PrintToString(c.text) << " " << c.section << "/" << c.key;
  }
}

TEST(IniText, KeepsEveryByteUntilAWriteChangesALine) {
  const std::string texts[] = {
      "",
      "; head\r\n[S]\r\n  a  =  old  \r\n\r\n\r\n[T]\n b=1\rjunk",
      Bytes("\xEF\xBB\xBF[a]\r\nk=v\0w\r\n\r\r\n", 18),
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(TIniText(text).Text(), text);
  }
}

struct WriteCase {
  std::string before;
  const char* section;
  const char* key;
  std::string value;
  std::string after;
};

TEST(IniText, WritesChangeOnlyTheirOwnLine) {
  const WriteCase cases[] = {
      // New file, new section, new key.
      {"", "S", "a", "1", "[S]\r\na=1\r\n"},
      {"[S]\r\na=1\r\n", "T", "b", "2", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
      {"[S]\r\na=1\r\n", "S", "c", "3", "[S]\r\na=1\r\nc=3\r\n"},
      // A value replaced in place; the key keeps its spelling and the line its end.
      {"[S]\r\n  A  =  old  \r\nb=2\r\n", "s", "a", "new", "[S]\r\nA=new\r\nb=2\r\n"},
      {"[S]\na=1\nb=2\n", "S", "a", "9", "[S]\na=9\nb=2\n"},
      {"[S]\r\na=1", "S", "a", "9", "[S]\r\na=9"},
      {"[S]\r\nk\r\n", "S", "k", "5", "[S]\r\nk=5\r\n"},
      {"[a]\r\nk=1\r\nk=2\r\n", "a", "k", "5", "[a]\r\nk=5\r\nk=2\r\n"},
      // A new key goes after the last line of its section that is not blank.
      {"; c\r\n[S]\r\na=1\r\n; note\r\n\r\n\r\n[T]\r\nb=1\r\n", "S", "z", "9",
       "; c\r\n[S]\r\na=1\r\n; note\r\nz=9\r\n\r\n\r\n[T]\r\nb=1\r\n"},
      {"[S]\r\n\r\n[T]\r\n", "S", "z", "9", "[S]\r\nz=9\r\n\r\n[T]\r\n"},
      {"[S]\r\na=1", "S", "b", "2", "[S]\r\na=1\r\nb=2\r\n"},
      {"[S]\na=1\n", "S", "b", "2", "[S]\na=1\nb=2\r\n"},
      {"[S]\r\na=1", "T", "b", "2", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
      // Into the first of two sections of a name.
      {"[a]\r\nk=1\r\n[A]\r\nj=3\r\n", "a", "j", "5", "[a]\r\nk=1\r\nj=5\r\n[A]\r\nj=3\r\n"},
      // The nameless section is the top of the file.
      {"x=1\r\n[a]\r\n", "", "x", "5", "x=5\r\n[a]\r\n"},
      {"x=1\r\n[a]\r\n", "", "y", "5", "x=1\r\ny=5\r\n[a]\r\n"},
      {"[a]\r\n", "", "y", "5", "y=5\r\n[a]\r\n"},
      {"\xEF\xBB\xBF[a]\r\n", "", "y", "5", "\xEF\xBB\xBFy=5\r\n[a]\r\n"},
      // Names without surrounding blanks; values as given, up to a line break.
      {"", " s ", " k ", "  sp  ", "[s]\r\nk=  sp  \r\n"},
      {"", "S", "q", "\"quoted\"", "[S]\r\nq=\"quoted\"\r\n"},
      {"", "S", "e", "", "[S]\r\ne=\r\n"},
      {"", "S", "b", "x\r\ny=1", "[S]\r\nb=x\r\n"},
      {"", "S", "b", "x\ny=1", "[S]\r\nb=x\r\n"},
      {"", "S", "b", Bytes("x\0y", 3), "[S]\r\nb=x\r\n"},
      {"", "\xC4", "\xD6", "\xE4\x80", "[\xC4]\r\n\xD6=\xE4\x80\r\n"},
  };
  for (const WriteCase& c : cases) {
    TIniText text(c.before);
    text.Write(c.section, c.key, c.value);
    EXPECT_EQ(text.Text(), c.after)
        << ::testing::PrintToString(c.before) << " " << c.section << "/" << c.key;
    // Whatever the file held before, a plain value reads back as written.
    if (c.value.find_first_of(std::string("\r\n\0 \"", 5)) == std::string::npos) {
      EXPECT_EQ(text.Read(c.section, c.key), c.value);
    }
  }
}

}  // namespace
