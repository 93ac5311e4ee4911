// FrontMenuScript: the text helpers shared by the title menus, the chat and the room list: the name
// checks, a substring test and a length limit. The offensive-word list is a setting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

class WWW;

class FrontMenuScript {
  public:
    // Stored setting that replaces the built-in word list: lower-case words separated by ",".
    static constexpr const char* kRudeWordsKey = "RudeWords";

    // Substring test that, after a mismatch, restarts only at the current character; so "aaab" is
    // not found to contain "aab". An empty key is never found.
    static bool ContainsString(std::string_view nString, std::string_view nKey);
    // At least two characters other than the space character (tabs count as characters).
    static bool LongEnough(std::string_view nString);
    // The lower-cased text contains a listed word (as a substring: "class" holds "ass").
    static bool IsRude(std::string_view nString);
    // The first nNum characters (UTF-8 code points) with line feeds removed; the removed line feeds
    // still use up places.
    static std::string LimitTheString(std::string_view nString, int nNum);

    // The words IsRude looks for: the stored setting when present, else the built-in 17.
    static const std::vector<std::string>& RudeWords();
    static void SetRudeWords(std::vector<std::string> words);
    // Reads the stored setting again (start-up and tests).
    static void LoadRudeWords();
    static const std::vector<std::string>& DefaultRudeWords();

    // Reply handlers of the wing service. SetUID keeps the identity the service gave for the name
    // (in the game core and under "ButterflyID"); an error or a reply that is not an identity
    // leaves the old one.
    static void SetUID(const WWW& nWWW);
    // Letters and digits only, 1 to 64 of them: identities travel in every state broadcast.
    static bool IsIdentity(std::string_view nText);
};

}  // namespace game
