// The content markup: text with tags, breaks and indentation converted to DIV paragraphs.
#include "core/content/GameInfo.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

namespace ovr {
namespace {

struct ConvertCase {
    const char* what;
    std::string text;
    std::string html;
};

// One record converts every case. The case text is 1251, so the failure message shows it in UTF-8.
void ExpectConversions(const std::vector<ConvertCase>& cases) {
    TGameInfo record;
    for (const ConvertCase& c : cases)
        EXPECT_EQ(record.ConvertText(c.text), c.html) << c.what << "\n  text: " << Cp1251ToUtf8(c.text);
}

// Text that is only blanks and control characters gives no DIV at all. A '>' and any '<' that does
// not open a known tag are escaped, while '&' and quotes pass. Each line break becomes one blank,
// so an empty line between two lines leaves two blanks instead of starting a paragraph.
TEST(Markup, PlainTextParagraphsAndEscapes) {
    ExpectConversions({
        {"empty", "", ""},
        {"only blanks and control characters", "  \r\n\t \n", ""},
        {"a closing bracket is escaped", "a > b", "<DIV>a &gt; b</DIV>"},
        {"an opening bracket without a tag", "x <y", "<DIV>x &lt;y</DIV>"},
        {"a bracket at the very end", "x <", "<DIV>x &lt;</DIV>"},
        {"ampersands and quotes stay", "a & \"b\" 'c'", "<DIV>a & \"b\" 'c'</DIV>"},
        {"lines join with a blank", "first\nsecond", "<DIV>first second</DIV>"},
        {"a blank line does not split the paragraph", "first\n\nsecond", "<DIV>first  second</DIV>"},
        {"trailing blanks are removed", "text \t\n\n", "<DIV>text</DIV>"},
        {"Cyrillic text passes unchanged", "Дракон ёжится"_cp, "<DIV>Дракон ёжится</DIV>"_cp},
        {"tabs inside a line stay", "a\tb", "<DIV>a\tb</DIV>"},
    });
}

// A blank counts 8px and a tab 32px. padding-left is the second line's indentation, and
// text-indent is the first line's minus it. For "\t\ta\n b", first = 64 and rest = 8, so
// padding-left is 8px and text-indent 56px. Lines after the second keep their leading blanks after
// the joining blank, giving "b    c".
TEST(Markup, Indentation) {
    ExpectConversions({
        {"four blanks then a tab", "    a\n\tb",
         "<DIV style=\"padding-left: 32px; text-indent: 0px\">a b</DIV>"},
        {"hanging indent", "a\n    b", "<DIV style=\"padding-left: 32px; text-indent: -32px\">a b</DIV>"},
        {"first line indented only", "  a", "<DIV style=\"padding-left: 16px; text-indent: 0px\">a</DIV>"},
        {"first line deeper than the rest", "\t\ta\n b",
         "<DIV style=\"padding-left: 8px; text-indent: 56px\">a b</DIV>"},
        {"third lines keep their blanks", "a\n  b\n   c",
         "<DIV style=\"padding-left: 16px; text-indent: -16px\">a b    c</DIV>"},
        {"a second line without indentation", "  a\nb",
         "<DIV style=\"padding-left: 0px; text-indent: 16px\">a b</DIV>"},
    });
}

// A lower-case <br> closes the current DIV, and blanks before it are dropped. The next paragraph
// measures its indentation afresh from the lines after the break, skipping empty ones. In "a
// <br>\n  b\n    c", "b" has 16px and "c" 32px, giving padding-left 32px and text-indent -16px.
TEST(Markup, Breaks) {
    ExpectConversions({
        {"a break ends a paragraph", "a<br>b", "<DIV>a</DIV><DIV>b</DIV>"},
        {"a break at the start", "<br>a", "<DIV></DIV><DIV>a</DIV>"},
        {"two breaks in a row", "a<br><br>b", "<DIV>a</DIV><DIV></DIV><DIV>b</DIV>"},
        {"a break at the end", "a<br>", "<DIV>a</DIV><DIV></DIV>"},
        {"blanks before a break are dropped", "a \t<br>b", "<DIV>a</DIV><DIV>b</DIV>"},
        {"the next paragraph is measured after the line break", "a  <br>\n  b\n    c",
         "<DIV>a</DIV><DIV style=\"padding-left: 32px; text-indent: -16px\">b c</DIV>"},
        {"empty lines after a break are skipped", "a<br>\r\n\n   b",
         "<DIV>a</DIV><DIV style=\"padding-left: 24px; text-indent: 0px\">b</DIV>"},
        {"upper case is not a tag", "a<BR>b", "<DIV>a&lt;BR&gt;b</DIV>"},
        {"indentation of the first paragraph does not carry over", "  a<br>b",
         "<DIV style=\"padding-left: 16px; text-indent: 0px\">a</DIV><DIV>b</DIV>"},
    });
}

// Style tags pass through unclosed. A tag with a blank inside its brackets, an unknown colour, a
// colour tag missing its '>' and a closing colour tag are all escaped as text. Known colours
// become font tags with fixed values.
TEST(Markup, FixedTagsAndColours) {
    ExpectConversions({
        {"styles", "<b>1</b><u>2</u><i>3</i>", "<DIV><b>1</b><u>2</u><i>3</i></DIV>"},
        {"an unclosed tag passes", "<b>bold", "<DIV><b>bold</DIV>"},
        {"a blank inside is not a tag", "<b >x< b>", "<DIV>&lt;b &gt;x&lt; b&gt;</DIV>"},
        {"colours",
         "<color=red>r<color=blue>b<color=green>g<color=yellow>y<color=brown>o<color=grey>s<color=black>k",
         "<DIV><font color=\"FF0000\">r<font color=\"0000FF\">b<font color=\"00FF00\">g<font "
         "color=\"FFFF00\">y<font color=\"888800\">o<font color=\"888888\">s<font color=\"0\">k</DIV>"},
        {"an unknown colour is text", "<color=pink>x", "<DIV>&lt;color=pink&gt;x</DIV>"},
        {"a colour without its bracket is text", "<color=red", "<DIV>&lt;color=red</DIV>"},
        {"a closing colour tag does not exist", "</color>", "<DIV>&lt;/color&gt;</DIV>"},
    });
}

// The tag name becomes the href scheme and the trimmed argument is encoded after the colon. An
// empty argument leaves only "page:". The argument runs to the first '>' even across a line, and
// any link closer ends whatever link is open.
TEST(Markup, Links) {
    ExpectConversions({
        {"rules page", "<page=intro>Введение</page>"_cp,
         "<DIV><a href=\"page:696E74726F\">Введение</a></DIV>"_cp},
        {"spell", "<spell=Огонь>x</spell>"_cp, "<DIV><a href=\"spell:CEE3EEEDFC\">x</a></DIV>"},
        {"character", "<char=Воин>x</char>"_cp, "<DIV><a href=\"char:C2EEE8ED\">x</a></DIV>"},
        {"document", "<doc=map.png>x</doc>", "<DIV><a href=\"doc:6D61702E706E67\">x</a></DIV>"},
        {"creature, argument trimmed", "<creature= Огр >x</creature>"_cp,
         "<DIV><a href=\"creature:CEE3F0\">x</a></DIV>"},
        {"an empty argument gives the bare scheme", "<page=>x</page>", "<DIV><a href=\"page:\">x</a></DIV>"},
        {"any closer ends any link", "<char=a>x</doc>", "<DIV><a href=\"char:61\">x</a></DIV>"},
        {"the argument ends at the first bracket", "<doc=a>b>", "<DIV><a href=\"doc:61\">b&gt;</DIV>"},
        {"an opener without a closing bracket is text", "<page=abc", "<DIV>&lt;page=abc</DIV>"},
        {"the argument may span a line break", "<page=a\nb>x", "<DIV><a href=\"page:610A62\">x</DIV>"},
        {"a table tag without its bracket is text", "<table=t.tbl", "<DIV>&lt;table=t.tbl</DIV>"},
    });
}

// first and indent are counts of 8px, and negative values count as zero. padding-left is indent ×
// 8, and text-indent is (first − indent) × 8. For {-1, 3} that gives 24px and -24px. When both are
// zero the DIV has no style.
TEST(Markup, MakeParagraph) {
    struct Case {
        int32_t first, indent;
        std::string html;
    } cases[] = {
        {0, 0, "<DIV>x</DIV>"},
        {-3, -1, "<DIV>x</DIV>"},
        {2, -1, "<DIV style=\"padding-left: 16px; text-indent: 0px\">x</DIV>"},
        {0, 4, "<DIV style=\"padding-left: 32px; text-indent: -32px\">x</DIV>"},
        {4, 0, "<DIV style=\"padding-left: 0px; text-indent: 32px\">x</DIV>"},
        {-1, 3, "<DIV style=\"padding-left: 24px; text-indent: -24px\">x</DIV>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeParagraph("x", c.first, c.indent), c.html) << c.first << ", " << c.indent;
}

// Everything from a '<' to the next '>' is dropped, and a '<' that is never closed drops the rest
// of the text ("a<b" gives "a"). A lone '>' stays.
TEST(Markup, StripTags) {
    struct Case {
        std::string text, plain;
    } cases[] = {
        {"", ""},      {"<DIV>Злой <b>огр</b></DIV>"_cp, "Злой огр"_cp},
        {"a<b", "a"},  {"a>b", "a>b"},
        {"<>x<", "x"}, {"no tags", "no tags"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripTags(c.text), c.plain) << c.text;
}

} // namespace
} // namespace ovr
