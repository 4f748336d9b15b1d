// The actor's self-description: property text, help texts, media labels.
// Plain 7-bit ASCII constants that live as long as the module is loaded.
#pragma once

#include <cstddef>

#include "TarvockHost.h"

// Seven lines, five inputs then two outputs, each ending in one CR; no LF.
// Fields: keyword, name, identifier, value type, display format, minimum,
// maximum, default, separated by runs of tabs. The identifier of line 4 is
// "del " with a trailing blank; line 5 has a tab after INPROP.
inline constexpr char kPropertyText[] =
    "INPROP media_type\t\tmtyp\tint\t\t\tpropdef\t\t\t\t1\t\t5\t\t1\r"
    "INPROP name\t\t\tnam\t\tstring\t\ttext\t\t\t\t*\t\t*\t\t\r"
    "INPROP delimited\t\tdelf\tbool\t\tonoff\t\t\t\t0\t\t1\t\t1\r"
    "INPROP delimiter\t\tdel \tint\t\t\tchar\t\t\t\t32\t\t126\t\t58\r"
    "INPROP\ttrigger\t\t\titrg\tbool\t\ttrig\t\t\t\t0\t\t1\t\t0\r"
    "OUTPROP bin_number\t\tbnum\tint\t\t\tnumber\t\t\t\t1\t\t*\t\t0\r"
    "OUTPROP bin_found\t\totrg\tbool\t\ttrig\t\t\t\t0\t\t1\t\t0\r";
static_assert(sizeof(kPropertyText) == 325 + 1, "the property text is 325 characters");

// Help texts by help index: 0 the actor, 1 to 5 the inputs, 6 and 7 the
// outputs. Text 3 has a blank before its line feed; only text 4 ends in one.
inline constexpr std::size_t kHelpTextCount = 8;
inline constexpr const char *kHelpTexts[kHelpTextCount] = {
    "This actor looks for the 1st matching media bin name (starting from the beginning of the "
    "media bin list), whose name begins with the specified text, and displays its bin index "
    "within this media type.\nIt simply does not update its outputs if no matching bin is "
    "found.\n\nThis actor is compatible with the Velloquin actor.",

    "The type of media bin to look for. Inside a user actor, the same user input can be linked "
    "to this property and to the media type property of Velloquin at the same time.",

    "The text to look for in bin names. A match is defined as the search text matching the "
    "first characters of a bin name. If this is true, subsequent characters are ignored.\n\n"
    "Strange behaviours will occur if this property is empty or contains the delimiter "
    "character in it.",

    "If ON, a match requires the NAME to be found at the beginning of a bin name, followed by "
    "the delimiter character. Subsequent characters are ignored. \nThis is useful when "
    "receiving MIDI Show Control, so that, for example, Cue 10 does not erroneously match a "
    "bin labeled 100.",

    "The delimiter character to be used in bin names.\n\nList of accepted characters:\n"
    "space + !\"#$%&'()*+,-./\n"
    ":;<=>?@[\\]^_`{|}~.\n"
    "0123456789\n"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
    "abcdefghijklmnopqrstuvwxyz\n",

    "Use this trigger to start looking for a matching bin name.",

    "The index of the matching bin within the list of bins of given media type (this means "
    "that bins of other media types don't interfere in this count).\nThe 1st bin number is 1.",

    "Triggered when a matching bin is found.",
};

// The word for each media_type value 1 to 5, at index value - 1. The longest,
// "picture", takes 8 bytes with its NUL.
inline constexpr std::size_t kMediaTypeLabelCount = 5;
inline constexpr const char *kMediaTypeLabels[kMediaTypeLabelCount] = {"video", "audio", "midi",
                                                                       "picture", "3D"};
// The host's label buffer holds at least kLabelBufferBytes (8); every label
// fits with its NUL.
constexpr bool LabelsFit() {
  for (const char *label : kMediaTypeLabels) {
    std::size_t length = 0;
    while (label[length] != '\0') {
      ++length;
    }
    if (length + 1 > kLabelBufferBytes) {
      return false;
    }
  }
  return true;
}
static_assert(LabelsFit(), "a media label does not fit the host's 8-byte buffer");
