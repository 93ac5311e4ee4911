// The title menus' text helpers.
#include "game/title/FrontMenuScript.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/core/GameScript.h"
#include "game/net/PHPScript.h"

namespace game {
namespace {

// Holds the checks for typed names and the wing service's identity reply. The rude-word list lives
// in the static inside Words(), starts as the built-in defaults, and is changed only by
// SetRudeWords and LoadRudeWords. The stored setting therefore takes effect only once
// LoadRudeWords has run. IsRude lower-cases its text and SetRudeWords its words, so the byte-wise
// ContainsString ignores ASCII case. The list has no lock.
std::vector<std::string>& Words() {
    static std::vector<std::string> words = FrontMenuScript::DefaultRudeWords();
    return words;
}

// Lower-cases ASCII letters; other bytes (the rest of UTF-8) are kept, so a multi-byte character
// is never split.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

bool FrontMenuScript::ContainsString(std::string_view nString, std::string_view nKey) {
    if (nKey.empty()) return false;
    std::size_t k = 0;
    for (char c : nString) {
        if (c == nKey[k]) {
            // k is the number of key characters matched so far, so reaching the last one completes
            // the match. The empty-key return above keeps size() - 1 from wrapping.
            if (k >= nKey.size() - 1) return true;
            ++k;
        } else {
            // The mismatching character may itself begin the key: looking for "ab" in "aab", the
            // second 'a' sets k back to 1 and 'b' then completes it.
            k = (c == nKey[0]) ? 1 : 0;
        }
    }
    return false;
}

bool FrontMenuScript::LongEnough(std::string_view nString) {
    int count = 0;
    // Counts lead bytes only, so a lone "é" of two bytes counts once and is too short.
    for (std::size_t i = 0; i < nString.size(); ++i)
        if (nString[i] != ' ' && !IsContinuationByte(nString[i])) ++count;
    return count > 1;
}

bool FrontMenuScript::IsRude(std::string_view nString) {
    const std::string lowered = Lower(nString);
    for (const std::string& word : RudeWords())
        if (ContainsString(lowered, word)) return true;
    return false;
}

std::string FrontMenuScript::LimitTheString(std::string_view nString, int nNum) {
    std::string out;
    int taken = 0;
    for (std::size_t i = 0; i < nString.size();) {
        std::size_t end = i + 1;
        while (end < nString.size() && IsContinuationByte(nString[end]))
            ++end;
        // Checked before a character is taken, so a limit of zero or less gives an empty string.
        // With a limit of 4, "ab\ncd" yields "abc".
        if (taken >= nNum) break;
        ++taken;
        if (nString[i] != '\n') out.append(nString.substr(i, end - i));
        i = end;
    }
    return out;
}

const std::vector<std::string>& FrontMenuScript::RudeWords() {
    return Words();
}

void FrontMenuScript::SetRudeWords(std::vector<std::string> words) {
    std::vector<std::string> kept;
    for (std::string& w : words) {
        w = Lower(w);
        // Empty words could never match; dropping them lets LoadRudeWords see from empty() that no
        // check is left.
        if (!w.empty()) kept.push_back(std::move(w));
    }
    Words() = std::move(kept);
}

void FrontMenuScript::LoadRudeWords() {
    // The defaults return only when the key is absent; a stored but blank value leaves the list
    // empty.
    if (!eng::Prefs::HasKey(kRudeWordsKey)) {
        Words() = DefaultRudeWords();
        return;
    }
    std::vector<std::string> words;
    const std::string stored = eng::Prefs::GetString(kRudeWordsKey);
    std::size_t start = 0;
    // start may equal the size after a trailing comma; that adds one empty word, which
    // SetRudeWords drops. " Foo,,bar " ends up as "foo" and "bar".
    while (start <= stored.size()) {
        const std::size_t end = stored.find(',', start);
        std::string word = stored.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!word.empty() && std::isspace(static_cast<unsigned char>(word.front())))
            word.erase(0, 1);
        while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back())))
            word.pop_back();
        words.push_back(std::move(word));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    SetRudeWords(std::move(words));
    if (RudeWords().empty()) eng::Log::Warning("stored offensive-word list is empty: names are not checked");
}

const std::vector<std::string>& FrontMenuScript::DefaultRudeWords() {
    static const std::vector<std::string> words = {
        "fuck",  "shit",    "cunt",    "bitch", "wank",  "twat", "piss", "cock", "dick",
        "prick", "bollock", "bastard", "slut",  "whore", "arse", "fag",  "ass",
    };
    return words;
}

bool FrontMenuScript::IsIdentity(std::string_view nText) {
    if (nText.empty() || nText.size() > 64) return false;
    return std::all_of(nText.begin(), nText.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

void FrontMenuScript::SetUID(const WWW& nWWW) {
    const std::string text = nWWW.text();
    if (!nWWW.error().empty() || !IsIdentity(text)) {
        eng::Log::Info("wing service identity not set: " +
                       (nWWW.error().empty() ? "bad reply" : nWWW.error()));
        return;
    }
    // The running game and the stored setting change together, and only after the reply has passed
    // both checks.
    GameScript::gUID = text;
    eng::Prefs::SetString(PHPScript::kIdentityKey, text);
}

}  // namespace game
