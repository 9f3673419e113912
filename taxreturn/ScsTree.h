// SPDX-License-Identifier: GPL-3.0-or-later
// The municipality master: a read-only tree of prefectures, their
// municipalities and the tax offices of each, read from SCS.bin in the
// program data folder. Registered municipalities point into it by node id.
#pragma once

#include <memory>
#include <vector>

#include <QString>

class CScsNode;
// The roots of a tree (prefectures); the array owns them.
using CScsNodeArray = std::vector<std::unique_ptr<CScsNode>>;

class CScsNode {
public:
    static constexpr int kStringCount = 14;
    // Texts: 0 organisation code, 1 second organisation code, 2 prefecture,
    // 3 municipality, 4 tax office, 5 addressee of the return; 6-13 unused.
    enum : int { OrgCode = 0, OrgCode2 = 1, Prefecture = 2, Municipality = 3, Office = 4, Addressee = 5 };

    CScsNode();
    virtual ~CScsNode() = default;
    CScsNode(const CScsNode &) = delete;
    CScsNode &operator=(const CScsNode &) = delete;

    // Empties texts 0 to stringCount-1, deletes the children, id 0,
    // nameModeDefault -1.
    void Clear();
    // This node when its id matches, else the first match among the
    // children, depth first; null when none.
    CScsNode *Find(int id);
    const QString &GetStringAt(int index) const;

    CScsNodeArray children;
    QString strings[kStringCount];
    int stringCount = 10;      // as the file declares it (informational)
    int nameModeDefault = -1;  // tax office: default 資産名 mode, 0 漢字, 1 カナ
    int id = 0;
};

// The master file of the program data folder.
QString ScsMasterPath();
// Appends the prefectures of SCS.bin, with their subtrees, to roots; always
// true. A missing or unreadable file gives no nodes; a file shorter than its
// counts and lengths announce gives the nodes read whole before that point.
bool ScsTreeLoad(CScsNodeArray *roots);
bool ScsTreeLoadFile(const QString &path, CScsNodeArray *roots);
// Deletes every root with its subtree and empties the array.
void ScsTreeFree(CScsNodeArray *roots);
// ScsTreeFree, then deletes the array itself (made with new).
void ScsTreeDelete(CScsNodeArray *roots);
// The first node with that id, roots in order, depth first; null when none.
CScsNode *ScsTreeFind(const CScsNodeArray *roots, int id);
