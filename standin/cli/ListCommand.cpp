// standin list: each bin's number and name per media type, numbered from 1
// in the host's order as the actor counts them when it walks the bins.
#include <iostream>

#include "Quoting.h"
#include "Show.h"

namespace standin {

namespace {

// The media types to list: the one given, else every one the file holds.
std::vector<int> MediaToList(const Show &show) {
  if (show.mSearch.mMedia) {
    return {*show.mSearch.mMedia};
  }
  std::vector<int> media;
  for (const auto &[value, names] : show.mBins.mByMedia) {
    media.push_back(value);
  }
  return media;
}

}  // namespace

int RunList(const ListOptions &options) {
  const CommonOptions &common = options.mCommon;
  auto show = OpenShow(common, SearchOptions{options.mMedia, {}, {}}, options.mBinsPath);
  if (!show) {
    return kExitError;
  }
  const Session &session = *show->mSession;
  // JSON as it is produced: a bin at a time, never the whole list at once.
  JsonWriter json(std::cout);
  if (common.mJson) {
    json.BeginObject();
    json.Key("media");
    json.BeginArray();
  }
  for (const int media : MediaToList(*show)) {
    const std::string word = MediaWordOf(session, media, std::to_string(media));
    const std::vector<std::string> &names = session.Bins(media);
    if (common.mJson) {
      json.BeginObject();
      json.Key("media");
      json.Value(MediaTextOf(session, media, std::to_string(media)));
      json.Key("bins");
      json.BeginArray();
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (common.mJson) {
        json.Value({{"bin", i + 1}, {"name", names[i]}});
      } else {
        std::cout << word << " bin " << i + 1 << " " << ShowName(names[i]) << "\n";
      }
    }
    if (common.mJson) {
      json.End();
      json.End();
    } else if (names.empty()) {
      std::cout << word << ": no bins\n";
    }
  }
  if (common.mJson) {
    json.End();
    json.End();
    std::cout << "\n";
  }
  return kExitAllMatched;
}

}  // namespace standin
