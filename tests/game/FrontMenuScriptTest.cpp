// The title's text helpers: the restart rule of the substring test, the name checks and the limit.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "game/title/FrontMenuScript.h"
#include "tests/game/GameFixture.h"

namespace {

using game::FrontMenuScript;

class FrontMenuScriptTest : public GameTest {};

TEST_F(FrontMenuScriptTest, ContainsStringRestartsOnlyAtTheCurrentCharacter) {
    struct Case {
        const char* text;
        const char* key;
        bool found;
    };
    // A mismatch restarts the key at the character just read and never steps back in the text. In
    // "aaab" the third a breaks the match for "aab" and counts as a new first a, so the following
    // b fails and the key is missed. "xaab" still yields "ab", because the second a starts the new
    // match. An empty key is never found.
    for (const Case& c : {Case{"ab", "b", true}, Case{"", "b", false}, Case{"aaab", "aab", false},
                          Case{"aab", "aab", true}, Case{"xaab", "ab", true}, Case{"butterfly", "fly", true},
                          Case{"abcab", "cab", true}, Case{"ab", "abc", false}, Case{"anything", "", false}})
        EXPECT_EQ(FrontMenuScript::ContainsString(c.text, c.key), c.found) << c.text << " / " << c.key;
}

TEST_F(FrontMenuScriptTest, NamesNeedTwoCharactersOtherThanSpace) {
    struct Case {
        const char* name;
        bool enough;
    };
    // Only the space is left out of the count, so one tab is too few and two tabs pass. The lone é
    // is two bytes in UTF-8 yet still too short: characters count, not bytes.
    for (const Case& c : {Case{" a ", false}, Case{"ab", true}, Case{"  \t", false}, Case{" \t\t", true},
                          Case{"", false}, Case{"é", false}, Case{"éa", true}})
        EXPECT_EQ(FrontMenuScript::LongEnough(c.name), c.enough) << '"' << c.name << '"';
}

TEST_F(FrontMenuScriptTest, RudeWordsAreFoundInAnyCaseAndInsideWords) {
    FrontMenuScript::SetRudeWords({"darn", "heck"});
    EXPECT_TRUE(FrontMenuScript::IsRude("DARN"));
    EXPECT_TRUE(FrontMenuScript::IsRude("OhHeCkYes"));
    EXPECT_TRUE(FrontMenuScript::IsRude("undarned"));
    EXPECT_FALSE(FrontMenuScript::IsRude("Ann"));
    EXPECT_EQ(FrontMenuScript::DefaultRudeWords().size(), 17u);
}

TEST_F(FrontMenuScriptTest, StoredWordListReplacesTheBuiltInOne) {
    // The list is split at commas. The plain "bother" below matches only if the spaces around the
    // entry are cut and its capital is ignored.
    eng::Prefs::SetString(FrontMenuScript::kRudeWordsKey, " Bother , blast,,");
    FrontMenuScript::LoadRudeWords();
    EXPECT_TRUE(FrontMenuScript::IsRude("oh BLAST"));
    EXPECT_TRUE(FrontMenuScript::IsRude("bother"));
    EXPECT_FALSE(FrontMenuScript::IsRude("shit"));  // only the stored words count now
    eng::Prefs::DeleteKey(FrontMenuScript::kRudeWordsKey);
    FrontMenuScript::LoadRudeWords();
    EXPECT_TRUE(FrontMenuScript::IsRude("shit"));
}

TEST_F(FrontMenuScriptTest, LimitTheStringCountsRemovedLineFeeds) {
    struct Case {
        const char* text;
        int n;
        const char* out;
    };
    // The cut comes before the line feeds are removed: the first 4 characters of "ab\ncd" are a,
    // b, the line feed and c, which leaves "abc". The limit counts characters, so 2 keeps the
    // whole é, and a negative limit gives an empty text.
    for (const Case& c : {Case{"ab\ncd", 4, "abc"}, Case{"abcd", 10, "abcd"}, Case{"abcd", 0, ""},
                          Case{"\n\n", 2, ""}, Case{"héllo", 2, "hé"}, Case{"abc", -1, ""}})
        EXPECT_EQ(FrontMenuScript::LimitTheString(c.text, c.n), c.out) << c.text;
}

}  // namespace
