// WebForm: the named fields of one form post, in the order they are sent. Text fields only go out
// URL-encoded; a form with a file part goes out as multipart form data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct WebField {
    std::string name;
    std::string text;                 // the value of a text field
    std::vector<std::uint8_t> bytes;  // the content of a file part
    std::string fileName;
    std::string mimeType;
    bool isFile = false;
};

class WebForm {
  public:
    void AddField(std::string name, std::string value);
    void AddField(std::string name, int value);
    void AddBinaryData(std::string name, std::vector<std::uint8_t> bytes, std::string fileName,
                       std::string mimeType);

    const std::vector<WebField>& fields() const { return fields_; }
    bool HasFiles() const;
    // The text value of the first field called `name`; empty when there is none.
    std::string Value(std::string_view name) const;
    // application/x-www-form-urlencoded body of the text fields.
    std::string UrlEncoded() const;
    static std::string Escape(std::string_view text);

  private:
    std::vector<WebField> fields_;
};

}  // namespace eng
