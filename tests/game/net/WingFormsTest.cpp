// The wing service's request forms field by field, the URL encoding they travel in, and Md5Sum.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/net/PHPScript.h"
#include "game/net/WingForms.h"

namespace {

using game::WingForms;

// name=value of every field in order; file parts as name=<file fileName mimeType size>.
std::vector<std::string> Fields(const eng::WebForm& form) {
    // Files are shown by their byte count and not their contents, so a test built on this checks
    // the name, type and size of an upload but not its bytes.
    std::vector<std::string> out;
    for (const eng::WebField& f : form.fields())
        out.push_back(f.isFile ? f.name + "=<file " + f.fileName + " " + f.mimeType + " " +
                                     std::to_string(f.bytes.size()) + ">"
                               : f.name + "=" + f.text);
    return out;
}

TEST(WingFormsTest, EveryRequestSendsItsFieldsInOrderWithTheNameCaseOfItsKind) {
    // In order: fps, name, user id, the droid flag and the wing number. The mixed-case names are
    // deliberate, as they show which forms fold the case.
    const WingForms::Saver ann{"58", "AnnMarie", "u1x", true, 4};
    const WingForms::Saver bob{"60", "Bob", "", false, 1};
    const std::vector<std::uint8_t> pic(7, 1);
    // SaveText and SaveJPEG send the name in lower case, while GetInfo and SavePNG keep it as
    // given. The file name follows the name field. The two upload forms send neither "image" nor
    // "userid".
    const std::vector<std::pair<eng::WebForm, std::vector<std::string>>> cases = {
        {WingForms::GetInfo("AnnMarie"), {"action=get", "name=AnnMarie"}},
        {WingForms::Render("u1x"), {"action=render", "userid=u1x"}},
        {WingForms::SaveText(ann),
         {"action=save", "fps=58", "image=0", "name=annmarie", "userid=u1x", "droid=1", "wing=4"}},
        {WingForms::SaveText(bob),
         {"action=save", "fps=60", "image=0", "name=bob", "userid=", "droid=0", "wing=1"}},
        {WingForms::SavePNG(ann, pic),
         {"action=save", "fps=58", "file=<file AnnMarie.png image/png 7>", "name=AnnMarie", "droid=1",
          "wing=4"}},
        {WingForms::SaveJPEG(bob, pic),
         {"action=save", "fps=60", "file=<file bob.jpg image/jpg 7>", "name=bob", "droid=0", "wing=1"}},
    };
    for (const auto& [form, expected] : cases)
        EXPECT_EQ(Fields(form), expected);
    EXPECT_FALSE(WingForms::SaveText(ann).HasFiles());
    EXPECT_TRUE(WingForms::SavePNG(ann, pic).HasFiles());
}

TEST(WingFormsTest, UrlEncodingEscapesEverythingButUnreservedCharacters) {
    eng::WebForm form;
    form.AddField("name", "Ann & Bo=b");
    form.AddField("x", "é+/~");
    // A space becomes "+", so a real plus sign has to become "%2B" to stay distinct. The é is
    // escaped as its two UTF-8 bytes, C3 and A9, and "~" passes unchanged.
    EXPECT_EQ(form.UrlEncoded(), "name=Ann+%26+Bo%3Db&x=%C3%A9%2B%2F~");
}

TEST(WingFormsTest, Md5SumIsTheStandardDigestInLowerCaseHex) {
    EXPECT_EQ(game::PHPScript::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(game::PHPScript::Md5Sum("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    // A digest starting with a zero byte keeps its leading zeros.
    EXPECT_EQ(game::PHPScript::Md5Sum("363"), "00411460f7c92d2124a67ea0f4cb5f85");
}

}  // namespace
