#pragma once
// The xmcd disc entry: read from the lines of a "cddb read" answer into a disc record, and written
// from a record in the quoted-printable form of the submission mail ("=" as "=3D", 8-bit bytes as
// "=XX", long values over several field lines of at most 78 characters).

#include <string>
#include <string_view>
#include <vector>

#include "player/database/disque_object.h"

namespace kv::cddb {

// The value of `keyword`: the rest of every line that starts with keyword + "=", joined (the
// first two fragments directly, each later one after a space), with every backslash-n turned
// into CR LF and control bytes dropped (a tab becomes a blank; NUL and the others go, so only the
// escapes' line breaks remain). Empty when no line has the keyword.
std::string XmcdGetField(const std::vector<std::string>& lines, std::string_view keyword);

// Fills the disc's artist, title, extended data, revision and each existing track's title and
// extended data from the entry's lines. Tracks are never added or removed. Texts are stored in the
// code page: when every text read is valid UTF-8 whose characters all have a Windows-1252 byte,
// they are converted; otherwise every byte is kept as it came. Always true.
bool XmcdParse(db::CDisqueObject& disc, const std::vector<std::string>& lines);

// True when the entry gives a disc artist or title, or a title to one of the first `trackCount`
// tracks, that is more than blanks once parsed.
bool XmcdHasTitle(const std::vector<std::string>& lines, std::size_t trackCount);

// Sets `out` to the whole entry of `disc` (comment header, then the fields), lines ended by CR LF.
void XmcdWrite(const db::CDisqueObject& disc, std::string& out);

// Appends keyword "=3D" value-fragment CR LF lines for `value` (wrapped, then escaped).
void XmcdWriteField(std::string& out, std::string_view keyword, std::string_view value);

// Drops CR, keeps LF, and turns a space met at column 70 or later into an LF.
std::string XmcdWrap(std::string_view text);

// "=" as "=3D", LF as backslash-n, bytes from 0x80 as "=XX" (upper-case hex), CR dropped.
std::string XmcdEscape(std::string_view text);

}  // namespace kv::cddb
