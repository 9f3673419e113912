// SPDX-License-Identifier: GPL-3.0-or-later
// Small sound workbooks written as other programs write theirs: the parts
// by hand, each showing what its producer does differently from the
// program (prefixes, namespace declarations, encodings, layout inside tags,
// parts and tables left out, links to places inside the document). Shared
// by the workbook tests and the 追加 tests through the screen.
#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include "DamagedWorkbooks.h"

// Builds small xlsx packages in memory, each a set of parts under their paths with a label and a
// sheet count. String helpers write the XML pieces, plainBook joins them into a one-sheet package,
// and ProducerWorkbooks starts each case from such a package, then replaces or edits the parts
// that should differ. The parts refer to each other by relationship id, path and style index, so a
// change to one usually needs a matching change in another.
struct ProducerWorkbook {
    const char *name;
    // Keys are paths inside the package without a leading slash, while the PartName of a content
    // type has one.
    WorkbookParts parts;
    // Written by hand beside each book rather than counted from its parts, so it must change along
    // with the sheet elements.
    int sheets; // how many it has
};

namespace producer {

// utf16() searches for the exact spelling encoding="UTF-8" in this text, so a change of case or
// quotes here would leave its output declaring the wrong encoding.
inline const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
inline const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves both as the namespace of r:id attributes and as the stem of relationship types, which is
// why users add "/worksheet" and the like themselves.
inline const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline const QByteArray kPkgRels = "http://schemas.openxmlformats.org/package/2006/relationships";
// Ends in a dot, so a suffix such as "worksheet+xml" follows directly.
inline const QByteArray kSml = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

// The xml extension defaults to plain application/xml, so each sheet, styles or drawing part needs
// its own override. The workbook's override is built in; defaults takes further extensions, such
// as png.
inline QByteArray types(const QByteArray &overrides, const QByteArray &defaults = QByteArray())
{
    return kDecl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
           defaults + "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + kSml + "sheet.main+xml\"/>" + overrides +
           "</Types>";
}

// Takes the path as it is keyed in the parts and adds the leading slash:
// "xl/worksheets/sheet1.xml" gives PartName "/xl/worksheets/sheet1.xml".
inline QByteArray sheetType(const QByteArray &part)
{
    return "<Override PartName=\"/" + part + "\" ContentType=\"" + kSml + "worksheet+xml\"/>";
}

inline QByteArray stylesType()
{
    return "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + kSml + "styles+xml\"/>";
}

inline QByteArray relationships(const QByteArray &entries)
{
    return kDecl + "<Relationships xmlns=\"" + kPkgRels + "\">" + entries + "</Relationships>";
}

// A target without a leading slash is resolved from the folder of the part that owns the
// relationships. The text in more lands inside the tag right after a closing quote, so it must
// begin with a space. Nothing is escaped.
inline QByteArray relationship(const char *id, const char *type, const QByteArray &target, const QByteArray &more = QByteArray())
{
    return "<Relationship Id=\"" + QByteArray(id) + "\" Type=\"" + kRel + "/" + type + "\" Target=\"" + target + "\"" + more + "/>";
}

// Ids count only within one relationships part, so this rId1 does not clash with the rId1 of the
// workbook or of a sheet.
inline QByteArray packageRels()
{
    return relationships(relationship("rId1", "officeDocument", "xl/workbook.xml"));
}

// A styles part with every table, as a spreadsheet writes the least of one.
inline QByteArray fullStyles()
{
    // The second cellXfs entry, index 1 with the built-in date format 14, is the one that cell B1
    // from sheet() names with s="1". The white space case searches for several of these tags
    // letter by letter, so their spelling matters too.
    return kDecl + "<styleSheet xmlns=\"" + kMain + "\">"
                   "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                   "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
                   "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                   "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                   "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                   "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
                   "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
                   "</styleSheet>";
}

// A1 holds its text inline, so no shared strings part is needed. The text goes in unescaped and
// must already be valid XML. B1 uses style 1, so the styles need at least two cellXfs entries.
// Whatever is in more follows sheetData, which is where a drawing element belongs.
inline QByteArray sheet(const QByteArray &text, const QByteArray &more = QByteArray())
{
    return kDecl + "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" +
           text + "</t></is></c><c r=\"B1\" s=\"1\"><v>45000</v></c></row></sheetData>" + more + "</worksheet>";
}

// One sheet "Sheet1"; the styles left out when styles is empty.
inline WorkbookParts plainBook(const QByteArray &workbook, const QByteArray &styles)
{
    WorkbookParts p;
    p[QStringLiteral("[Content_Types].xml")] = types(sheetType("xl/worksheets/sheet1.xml") + (styles.isEmpty() ? "" : stylesType()));
    p[QStringLiteral("_rels/.rels")] = packageRels();
    p[QStringLiteral("xl/workbook.xml")] = workbook;
    // The workbook passed in must call its sheet rId1, as plainWorkbook() does; a caller using
    // other ids has to replace this part afterwards.
    p[QStringLiteral("xl/_rels/workbook.xml.rels")] =
        relationships(relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                      (styles.isEmpty() ? QByteArray() : relationship("rId2", "styles", "styles.xml")));
    // The part, its content type and its relationship depend on the same test, so a book without
    // styles has no reference left pointing at a missing part.
    if (!styles.isEmpty())
        p[QStringLiteral("xl/styles.xml")] = styles;
    p[QStringLiteral("xl/worksheets/sheet1.xml")] = sheet("Sheet1");
    return p;
}

// The two arguments must form a matching pair of tags; they are open to the caller so that white
// space can be put inside them.
inline QByteArray plainWorkbook(const QByteArray &sheetsOpen = "<sheets>", const QByteArray &sheetsClose = "</sheets>")
{
    return kDecl + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\">" + sheetsOpen +
           "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>" + sheetsClose + "</workbook>";
}

// The text of an XML part in UTF-16 (little-endian, with its byte order
// mark), its declaration saying so.
inline QByteArray utf16(const QByteArray &xml)
{
    QString text = QString::fromUtf8(xml);
    // Without this the declaration would contradict the bytes. The match is case sensitive, so a
    // part declaring "utf-8" would pass through unchanged.
    text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
    // The declaration says UTF-16 without a byte order, so the mark has to tell it. The flag is
    // needed because the encoder writes none by default; a part then starts FF FE 3C 00 for "<".
    QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encode(text);
}

} // namespace producer

inline std::vector<ProducerWorkbook> ProducerWorkbooks()
{
    using namespace producer;
    std::vector<ProducerWorkbook> books;

    // openpyxl (and pandas' to_excel): the relationships namespace declared
    // on each sheet element, not on the workbook; absolute targets.
    {
        // A prefix declared on one sheet element is in scope for that element alone, so a sheet
        // added beside these cannot use r: without declaring it. The second sheet uses rId3
        // because rId2 is the styles part.
        WorkbookParts p = plainBook(kDecl + "<workbook xmlns=\"" + kMain + "\"><workbookPr/><bookViews><workbookView activeTab=\"0\"/>"
                                            "</bookViews><sheets><sheet xmlns:r=\"" + kRel + "\" name=\"Sheet1\" sheetId=\"1\" "
                                            "state=\"visible\" r:id=\"rId1\"/><sheet xmlns:r=\"" + kRel + "\" name=\"データ\" "
                                            "sheetId=\"2\" state=\"visible\" r:id=\"rId3\"/></sheets><definedNames/>"
                                            "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>",
                                    fullStyles());
        // plainBook() listed only the first sheet, so the whole list is written again with both.
        p[QStringLiteral("[Content_Types].xml")] =
            types(sheetType("xl/worksheets/sheet1.xml") + sheetType("xl/worksheets/sheet2.xml") + stylesType());
        // Spelled out instead of using relationship(), since here Id comes last among the
        // attributes. A leading slash makes the target start at the package root, so
        // "/xl/worksheets/sheet1.xml" is the part that "worksheets/sheet1.xml" means from the
        // workbook.
        p[QStringLiteral("xl/_rels/workbook.xml.rels")] =
            relationships("<Relationship Type=\"" + kRel + "/worksheet\" Target=\"/xl/worksheets/sheet1.xml\" Id=\"rId1\"/>"
                          "<Relationship Type=\"" + kRel + "/styles\" Target=\"/xl/styles.xml\" Id=\"rId2\"/>"
                          "<Relationship Type=\"" + kRel + "/worksheet\" Target=\"/xl/worksheets/sheet2.xml\" Id=\"rId3\"/>");
        p[QStringLiteral("xl/worksheets/sheet2.xml")] = sheet("データ");
        books.push_back({"openpyxl: r declared on each sheet", p, 2});
    }

    // A picture and a shape linked to cells: the drawing's hyperlinks name
    // places inside the document, with TargetMode and without.
    {
        WorkbookParts p = plainBook(plainWorkbook(), fullStyles());
        // The drawing needs an override because its extension is xml; the picture is covered by
        // the png default.
        p[QStringLiteral("[Content_Types].xml")] =
            types(sheetType("xl/worksheets/sheet1.xml") + stylesType() +
                      "<Override PartName=\"/xl/drawings/drawing1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>",
                  "<Default Extension=\"png\" ContentType=\"image/png\"/>");
        p[QStringLiteral("xl/worksheets/sheet1.xml")] = sheet("目次", "<drawing r:id=\"rId1\"/>");
        // Resolved from xl/worksheets, this leads to xl/drawings/drawing1.xml.
        p[QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels")] = relationships(relationship("rId1", "drawing", "../drawings/drawing1.xml"));
        // Both anchors share this, so the picture and the shape lie on the same spot. Columns and
        // rows count from zero, so 2 and 1 mean cell C2; the size in EMU is 1 inch by a third of
        // an inch.
        const QByteArray anchor = "<xdr:from><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
                                  "<xdr:ext cx=\"914400\" cy=\"304800\"/>";
        p[QStringLiteral("xl/drawings/drawing1.xml")] =
            kDecl + "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"" + kRel + "\">"
                    "<xdr:oneCellAnchor>" + anchor +
            "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Picture 1\"><a:hlinkClick r:id=\"rId2\"/></xdr:cNvPr><xdr:cNvPicPr/>"
            "</xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId1\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
            "<xdr:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>"
            "<xdr:oneCellAnchor>" + anchor +
            "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"3\" name=\"Button 2\"><a:hlinkClick r:id=\"rId3\"/></xdr:cNvPr><xdr:cNvSpPr/></xdr:nvSpPr>"
            "<xdr:spPr><a:prstGeom prst=\"roundRect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:sp><xdr:clientData/></xdr:oneCellAnchor>"
            "</xdr:wsDr>";
        // rId1 leads to a real part, but the "#" targets name cells and match no part in the
        // package. Leaving TargetMode out means Internal, so both links are of the same kind.
        p[QStringLiteral("xl/drawings/_rels/drawing1.xml.rels")] =
            relationships(relationship("rId1", "image", "../media/image1.png") + relationship("rId2", "hyperlink", "#Sheet1!A1") +
                          relationship("rId3", "hyperlink", "#'Sheet1'!B2", " TargetMode=\"Internal\""));
        // The length is given because the data holds zero bytes; without it the array would end
        // before the first one, after 8 bytes. The three lines hold 28, 28 and 11 bytes, 67
        // together, and the number must follow any edit.
        p[QStringLiteral("xl/media/image1.png")] =
            QByteArray("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x00\x00\x00"
                       "\x00\x3a\x7e\x9b\x55\x00\x00\x00\x0a\x49\x44\x41\x54\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01\x48\xaf\xa4\x71\x00"
                       "\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                       67);
        books.push_back({"a picture and a shape linked to cells", p, 1});
    }

    // The .NET Open XML SDK: SpreadsheetML under the prefix x, no default
    // namespace, relationship ids of its own making.
    {
        const QByteArray x = "xmlns:x=\"" + kMain + "\"";
        // Elements carry the prefix, but plain attributes such as name and sheetId do not. The
        // tables cellStyleXfs and cellStyles are absent here.
        WorkbookParts p = plainBook(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><x:workbook xmlns:r=\"" + kRel + "\" " + x +
                "><x:sheets><x:sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"R9a8b7c6d5e4f3a2b\"/></x:sheets></x:workbook>",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><x:styleSheet " + x +
                "><x:numFmts count=\"1\"><x:numFmt numFmtId=\"164\" formatCode=\"0.0%\"/></x:numFmts>"
                "<x:fonts count=\"1\"><x:font><x:sz val=\"11\"/><x:name val=\"Calibri\"/></x:font></x:fonts>"
                "<x:fills count=\"2\"><x:fill><x:patternFill patternType=\"none\"/></x:fill><x:fill><x:patternFill patternType=\"gray125\"/>"
                "</x:fill></x:fills><x:borders count=\"1\"><x:border/></x:borders>"
                "<x:cellXfs count=\"2\"><x:xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
                "<x:xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"1\"/></x:cellXfs></x:styleSheet>");
        // Replaces the rId1 and rId2 written by plainBook(), since the workbook above asks for
        // this longer id. The content types can stay because the part paths are the same.
        p[QStringLiteral("xl/_rels/workbook.xml.rels")] =
            relationships(relationship("R9a8b7c6d5e4f3a2b", "worksheet", "/xl/worksheets/sheet1.xml") +
                          relationship("R1c2d3e4f5a6b7c8d", "styles", "/xl/styles.xml"));
        // Style 1 leads to format 164, "0.0%", so the 0.25 is displayed as 25.0%.
        p[QStringLiteral("xl/worksheets/sheet1.xml")] = "<?xml version=\"1.0\" encoding=\"utf-8\"?><x:worksheet " + x +
                                                        "><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" s=\"1\"><x:v>0.25</x:v></x:c>"
                                                        "</x:row></x:sheetData></x:worksheet>";
        books.push_back({"the Open XML SDK: SpreadsheetML under a prefix", p, 1});
    }

    // Every part the adding reads in UTF-16.
    {
        WorkbookParts p = plainBook(plainWorkbook(), fullStyles());
        // The reference lets the assignment change the book in place. This suits a book made only
        // of XML parts; a picture would be ruined by being decoded as UTF-8.
        for (auto &[name, bytes] : p)
            bytes = utf16(bytes);
        books.push_back({"UTF-16 parts", p, 1});
    }

    // White space inside the tags the old text edits looked for.
    {
        QByteArray styles = fullStyles();
        // A replace that finds nothing changes nothing and reports nothing, so if fullStyles()
        // were spelled differently this case would quietly lose its white space.
        styles.replace("<fonts count=\"1\">", "<fonts\n  count=\"1\"\n>").replace("</fonts>", "</fonts >");
        styles.replace("<cellXfs count=\"2\">", "<cellXfs\tcount=\"2\" >").replace("</cellXfs>", "</cellXfs\n>");
        styles.replace("<fills count=\"2\">", "<fills count = \"2\">").replace("<styleSheet xmlns", "<styleSheet\n xmlns");
        WorkbookParts p = plainBook(plainWorkbook("<sheets\n>", "</sheets\n  >"), styles);
        // The root tag is fixed inside plainWorkbook(), so it is edited after the book is built.
        p[QStringLiteral("xl/workbook.xml")].replace("<workbook xmlns", "<workbook\r\n xmlns");
        for (const char *part : {"[Content_Types].xml", "xl/_rels/workbook.xml.rels"}) {
            QByteArray &xml = p[QString::fromLatin1(part)];
            // The last ">" closes the root element, so "</Types>" becomes "</Types \n>", with the
            // line break inside the end tag.
            const qsizetype close = xml.lastIndexOf('>');
            xml.insert(close, " \n");
        }
        books.push_back({"white space inside tags", p, 1});
    }

    // Styles without fills or borders (each table may be left out).
    books.push_back({"styles without fills or borders",
                     plainBook(plainWorkbook(), kDecl + "<styleSheet xmlns=\"" + kMain + "\"><fonts count=\"1\"><font><sz val=\"11\"/>"
                                                        "<name val=\"Calibri\"/></font></fonts><cellXfs count=\"2\"><xf numFmtId=\"0\" "
                                                        "fontId=\"0\"/><xf numFmtId=\"14\" fontId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
                                                        "</styleSheet>"),
                     1});

    // No styles part at all; the cells name the default style 0 or none.
    {
        WorkbookParts p = plainBook(plainWorkbook(), QByteArray());
        // With no styles part, index 1 would name a style that does not exist. After this B1 names
        // style 0, while A1 still names none.
        p[QStringLiteral("xl/worksheets/sheet1.xml")].replace(" s=\"1\"", " s=\"0\"");
        books.push_back({"no styles part", p, 1});
    }
    return books;
}
