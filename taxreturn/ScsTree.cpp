// SPDX-License-Identifier: GPL-3.0-or-later
#include "taxreturn/ScsTree.h"

#include <QFile>

#include "session/AppData.h"
#include "taxreturn/BlobReader.h"

namespace {

// Loads a tree of CScsNode records from a binary file and looks nodes up by id. ScsTreeLoadFile
// decodes the file through readLevel and readRecord into one process-wide copy, then hands the
// caller a deep copy of it. Callers own their list and release it with ScsTreeFree or
// ScsTreeDelete.
bool readRecord(CBlobReader &in, CScsNode *node)
{
    if (!in.readInt(&node->stringCount) || !in.readInt(&node->id) || !in.readInt(&node->nameModeDefault))
        return false;
    for (QString &s : node->strings)
        if (!in.readText(&s))
            return false;
    return true;
}

// Reads count nodes into list, each followed by its children when
// childLevels > 0; false when the file ends early.
bool readLevel(CBlobReader &in, CScsNodeArray *list, int childLevels)
{
    int count = 0;
    if (!in.readInt(&count))
        return false;
    for (int i = 0; i < count; ++i) {
        auto node = std::make_unique<CScsNode>();
        if (!readRecord(in, node.get()))
            return false;
        // Added before its children are read, so a file that ends among the children still keeps
        // this node.
        list->push_back(std::move(node));
        if (childLevels > 0 && !readLevel(in, &list->back()->children, childLevels - 1))
            return false;
    }
    return true;
}

// The master read last in this process: screens opened one after another
// read the same file, and copying its nodes is cheaper than decoding them.
struct ReadMaster {
    QString path;
    QByteArray bytes;
    CScsNodeArray roots;
};

ReadMaster &LastReadMaster()
{
    static ReadMaster master;
    return master;
}

// Appends deep copies, so a caller can change or free its nodes without touching the shared
// master.
void copyLevel(const CScsNodeArray &from, CScsNodeArray *to)
{
    to->reserve(to->size() + from.size());
    for (const auto &n : from) {
        auto node = std::make_unique<CScsNode>();
        for (int i = 0; i < CScsNode::kStringCount; ++i)
            node->strings[i] = n->strings[i];
        node->stringCount = n->stringCount;
        node->nameModeDefault = n->nameModeDefault;
        node->id = n->id;
        copyLevel(n->children, &node->children);
        to->push_back(std::move(node));
    }
}

} // namespace

CScsNode::CScsNode()
{
    Clear();
}

void CScsNode::Clear()
{
    // stringCount comes from the file and may exceed the array, hence the second bound.
    for (int i = 0; i < stringCount && i < kStringCount; ++i)
        strings[i].clear();
    children.clear();
    id = 0;
    nameModeDefault = -1;
}

// Depth first, the node itself before its children; with duplicate ids the first in that order
// wins. The tree still owns the result.
CScsNode *CScsNode::Find(int wanted)
{
    if (id == wanted)
        return this;
    for (const auto &child : children)
        if (CScsNode *found = child->Find(wanted))
            return found;
    return nullptr;
}

const QString &CScsNode::GetStringAt(int index) const
{
    static const QString empty;
    return index >= 0 && index < kStringCount ? strings[index] : empty;
}

QString ScsMasterPath()
{
    // No separator is added, so the directory must already end with one.
    return AppData().m_strProgramDataDir + QStringLiteral("SCS.bin");
}

bool ScsTreeLoad(CScsNodeArray *roots)
{
    return ScsTreeLoadFile(ScsMasterPath(), roots);
}

// Appends to roots without clearing it. The result is true even for a null list or a file that
// can't be opened, and roots is then left as it was.
bool ScsTreeLoadFile(const QString &path, CScsNodeArray *roots)
{
    if (!roots)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    file.close();
    ReadMaster &last = LastReadMaster();
    // Comparing the bytes as well as the path makes a file rewritten in place get decoded again.
    if (last.path != path || last.bytes != bytes) {
        // readLevel appends, so the old roots must go first.
        last.roots.clear();
        last.path = path;
        last.bytes = bytes;
        CBlobReader in(bytes);
        // A damaged file keeps the nodes read whole before the damage.
        if (!bytes.isEmpty())
            readLevel(in, &last.roots, 2);
    }
    copyLevel(last.roots, roots);
    return true;
}

void ScsTreeFree(CScsNodeArray *roots)
{
    if (roots)
        roots->clear();
}

// The list itself must come from new; null is accepted.
void ScsTreeDelete(CScsNodeArray *roots)
{
    ScsTreeFree(roots);
    delete roots;
}

CScsNode *ScsTreeFind(const CScsNodeArray *roots, int id)
{
    if (!roots)
        return nullptr;
    for (const auto &root : *roots)
        if (CScsNode *found = root->Find(id))
            return found;
    return nullptr;
}
