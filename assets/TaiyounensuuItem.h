// SPDX-License-Identifier: GPL-3.0-or-later
// One node of the statutory useful-life tree (別表第一〜第六): a table, kind
// (種類), structure or use (構造) or detail (細目), with its useful life. The
// version's table in CTaiyounensuuData owns every item; children are links.
#pragma once

#include <vector>

#include <QString>

class CTaiyounensuuData;

class CTaiyounensuuItem
{
public:
    CTaiyounensuuItem(CTaiyounensuuData *owner, CTaiyounensuuItem *parent, int parentCode, int code,
                      int attribute, int life, QString name)
        : m_pOwner(owner), m_pParent(parent), m_nParentCode(parentCode), m_nCode(code),
          m_nAttribute(attribute), m_nTaiyounensuu(life), m_strName(std::move(name))
    {
    }

    CTaiyounensuuData *GetOwner() const { return m_pOwner; }
    CTaiyounensuuItem *GetParent() const { return m_pParent; }
    int GetParentCode() const { return m_nParentCode; }
    int GetCode() const { return m_nCode; }
    // Carried from the file: the node's level (0 table, 1 kind, 2 structure, 3 detail).
    int GetAttribute() const { return m_nAttribute; }
    int GetTaiyounensuu() const { return m_nTaiyounensuu; }
    const QString &GetName() const { return m_strName; }
    // The name the display-name list gives this code, else the own name.
    QString GetDisplayName() const;

    const std::vector<CTaiyounensuuItem *> &GetChildren() const { return m_children; }
    void AddChild(CTaiyounensuuItem *child) { m_children.push_back(child); }

private:
    CTaiyounensuuData *m_pOwner;
    CTaiyounensuuItem *m_pParent;
    int m_nParentCode;
    int m_nCode;
    int m_nAttribute;
    int m_nTaiyounensuu;
    QString m_strName;
    std::vector<CTaiyounensuuItem *> m_children;
};
