/*
 * Puts bins and counts into the words that check's messages use. BinShown builds on BinText and
 * adds the bins-file line, and DeskNaming hands the same wording to the desk show file's warnings.
 */
#include "CheckView.h"

#include "Quoting.h"

namespace standin {

std::string BinText(const std::vector<std::string> &bins, int32_t bin) {
  if (bin < 1 || static_cast<std::size_t>(bin) > bins.size()) {
    return "bin " + std::to_string(bin);
  }
  return "bin " + std::to_string(bin) + " " + ShowName(bins[static_cast<std::size_t>(bin) - 1]);
}

std::string CheckView::BinShown(int media, int32_t bin) const {
  const int line = LineOf(media, bin);
  return BinText(BinsOf(media), bin) + (line > 0 ? " (line " + std::to_string(line) + ")" : "");
}

// The functions hold the view by reference, so the naming must not outlive it.
BinNaming DeskNaming(const CheckView &view) {
  BinNaming naming;
  naming.mWord = [&view](int media) { return view.Word(media); };
  naming.mShown = [&view](int media, int32_t bin) {
    return view.Word(media) + " " + view.BinShown(media, bin);
  };
  // Indexes directly: the bin must exist.
  naming.mName = [&view](int media, int32_t bin) {
    return view.BinsOf(media)[static_cast<std::size_t>(bin) - 1];
  };
  return naming;
}

std::string Plural(std::size_t count, const char *one, const char *many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace standin
