// SPDX-License-Identifier: GPL-3.0-or-later
// Cheap checks of a Jet (.mdb) file before libmdb sees it, for damage the
// library does not notice itself and then reads through a page map that
// is not there: the header's signature and format, a size of whole pages
// holding at least the catalog, the catalog's definition page, and the two
// page maps that definition names lying on a data page of the file. A file
// that passes can still be damaged further in; the reader program is what
// keeps such a file's faults out of the running program.
#pragma once

#include <string>

// path in the file system's encoding. No Qt: the reader program runs it too.
bool MdbFileLooksWhole(const std::string &path);
