// GalleryPage: the HTML of one page of the gallery. Everything a player sent is escaped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/wings/WingStore.h"

namespace wings {

class GalleryPage {
  public:
    // `page` counts from 1; the links to the neighbours appear when there are any.
    static std::string Html(const std::vector<StoredWing>& wings, int page, bool hasNewer, bool hasOlder);
    static std::string Escape(std::string_view text);
    // "2026-12-24 14:05 UTC"
    static std::string TimeText(std::int64_t secondsSince1970);
};

}  // namespace wings
