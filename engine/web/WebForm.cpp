// Form fields and their URL-encoded body.
#include "engine/web/WebForm.h"

#include <algorithm>

namespace eng {

// Collects the fields of a form and writes the text ones as a URL-encoded body. The add methods
// append to one list, so order and repeated names are kept, and a single file part makes HasFiles
// true for the whole form.
void WebForm::AddField(std::string name, std::string value) {
    WebField f;
    f.name = std::move(name);
    f.text = std::move(value);
    fields_.push_back(std::move(f));
}

void WebForm::AddField(std::string name, int value) {
    AddField(std::move(name), std::to_string(value));
}

void WebForm::AddBinaryData(std::string name, std::vector<std::uint8_t> bytes, std::string fileName,
                            std::string mimeType) {
    WebField f;
    f.name = std::move(name);
    f.bytes = std::move(bytes);
    f.fileName = std::move(fileName);
    f.mimeType = std::move(mimeType);
    f.isFile = true;
    fields_.push_back(std::move(f));
}

bool WebForm::HasFiles() const {
    return std::any_of(fields_.begin(), fields_.end(), [](const WebField& f) { return f.isFile; });
}

std::string WebForm::Value(std::string_view name) const {
    // A file part of the same name is passed over, so a later text field can still answer.
    for (const WebField& f : fields_)
        if (f.name == name && !f.isFile) return f.text;
    return {};
}

std::string WebForm::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Without the unsigned cast a byte above 127 could be negative and index outside kHex.
        // Escaping works on bytes, not characters: "/" becomes %2F and "é" in UTF-8 becomes
        // %C3%A9.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
            u == '_' || u == '.' || u == '~') {
            out += c;
        } else if (u == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

std::string WebForm::UrlEncoded() const {
    std::string body;
    for (const WebField& f : fields_) {
        if (f.isFile) continue;
        // Testing the body and not the index keeps a skipped file part from leaving a stray "&" in
        // front.
        if (!body.empty()) body += '&';
        body += Escape(f.name);
        body += '=';
        body += Escape(f.text);
    }
    return body;
}

}  // namespace eng
