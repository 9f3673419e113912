// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mdb/MdbFileCheck.h"

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the two page formats keep what the checks read.
struct PageFormat {
    int size;
    int rowCount;  // data page: number of rows, then a 16-bit offset per row
    int usageMaps; // table definition: the pages-used map, then the free-space map
};

constexpr int kHeaderPage = 0;
constexpr int kCatalogPage = 2;
constexpr char kDataPage = 0x01;
constexpr char kDefinitionPage = 0x02;
constexpr int kOffsetMask = 0x1fff;

using Page = std::string;

int get16(const Page &b, int at)
{
    return uint8_t(b[size_t(at)]) | uint8_t(b[size_t(at) + 1]) << 8;
}

uint32_t get32(const Page &b, int at)
{
    return uint32_t(get16(b, at)) | uint32_t(get16(b, at + 2)) << 16;
}

class PageFile
{
public:
    explicit PageFile(const std::string &path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~PageFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PageFile(const PageFile &) = delete;
    PageFile &operator=(const PageFile &) = delete;

    bool open()
    {
        struct stat st {};
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        m_size = st.st_size;
        return true;
    }
    int64_t size() const { return m_size; }
    // The whole page, or empty.
    Page page(int64_t number, int size)
    {
        Page b(size_t(size), '\0');
        size_t done = 0;
        while (done < b.size()) {
            const ssize_t n = ::pread(m_fd, b.data() + done, b.size() - done, off_t(number * size + int64_t(done)));
            if (n <= 0)
                return Page();
            done += size_t(n);
        }
        return b;
    }

private:
    int m_fd;
    int64_t m_size = 0;
};

// A usage map is a row of a data page: (page << 8) | row. The row must be
// one the page holds, lie inside the page after its row offsets, and be
// long enough for a map's type byte and first page.
bool mapIsThere(PageFile &file, const PageFormat &f, int64_t pages, uint32_t pointer)
{
    const int64_t number = pointer >> 8;
    const int row = int(pointer & 0xff);
    if (number == kHeaderPage || number >= pages)
        return false;
    const Page p = file.page(number, f.size);
    if (p.empty() || p[0] != kDataPage)
        return false;
    const int rows = get16(p, f.rowCount);
    const int offsetsEnd = f.rowCount + 2 + 2 * rows;
    if (row >= rows || offsetsEnd > f.size)
        return false;
    const int start = get16(p, f.rowCount + 2 + 2 * row) & kOffsetMask;
    const int end = row == 0 ? f.size : get16(p, f.rowCount + 2 * row) & kOffsetMask;
    return start >= offsetsEnd && end <= f.size && end - start >= 5 && (p[start] == 0 || p[start] == 1);
}

} // namespace

bool MdbFileLooksWhole(const std::string &path)
{
    PageFile file(path);
    if (!file.open())
        return false;
    // The header page: its signature, then the format (0 the older 2 KB
    // pages, 1 to 6 the 4 KB pages of the later versions).
    const Page head = file.page(kHeaderPage, 2048);
    if (head.empty() || get32(head, 0) != 0x100)
        return false;
    const std::string signature = head.substr(4, 15);
    if (signature != "Standard Jet DB" && signature != "Standard ACE DB")
        return false;
    const uint32_t version = get32(head, 0x14);
    if (version > 6)
        return false;
    const PageFormat f = version == 0 ? PageFormat{2048, 8, 35} : PageFormat{4096, 12, 55};
    // Whole pages only, and at least the header, the first page map and
    // the catalog's definition.
    const int64_t pages = file.size() / f.size;
    if (file.size() % f.size != 0 || pages <= kCatalogPage)
        return false;
    const Page catalog = file.page(kCatalogPage, f.size);
    if (catalog.empty() || catalog[0] != kDefinitionPage)
        return false;
    return mapIsThere(file, f, pages, get32(catalog, f.usageMaps)) &&
           mapIsThere(file, f, pages, get32(catalog, f.usageMaps + 4));
}
