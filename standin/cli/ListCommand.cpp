// standin list: each bin's number and name per media type, numbered from 1
// in the host's order as the actor counts them when it walks the bins.
#include <iostream>

#include "Quoting.h"
#include "Show.h"

namespace standin {

namespace {

// The media types to list: the one given, else every one the file holds.
std::vector<int> MediaToList(const Show &show) {
  if (show.mSearch.mMedia != 0) {
    return {show.mSearch.mMedia};
  }
  std::vector<int> media;
  for (const auto &[value, names] : show.mBins.mByMedia) {
    media.push_back(value);
  }
  return media;
}

}  // namespace

int RunList(const CommonOptions &common, const SearchOptions &options,
            const std::string &binsPath) {
  auto show = OpenShow(common, options, binsPath);
  if (!show) {
    return kExitError;
  }
  const Session &session = *show->mSession;
  Json lists = Json::array();
  for (const int media : MediaToList(*show)) {
    const std::string word = MediaWordOf(session, media, std::to_string(media));
    const std::vector<std::string> &names = session.Bins(media);
    Json bins = Json::array();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (common.mJson) {
        bins.push_back({{"bin", i + 1}, {"name", names[i]}});
      } else {
        std::cout << word << " bin " << i + 1 << " " << ShowName(names[i]) << "\n";
      }
    }
    if (common.mJson) {
      lists.push_back({{"media", word}, {"bins", bins}});
    } else if (names.empty()) {
      std::cout << word << ": no bins\n";
    }
  }
  if (common.mJson) {
    std::cout << Dump(Json{{"media", lists}}) << "\n";
  }
  return kExitAllMatched;
}

}  // namespace standin
