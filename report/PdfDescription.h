#pragma once

// What a saved appendix says about itself, so that a person opening the file's properties, or an
// archive reading them, sees what it is, who made it and when: the same words in the file's
// information dictionary and in its XMP metadata.

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct ReportPage;

struct PdfDescription {
    QString title;
    QString author;
    QString creator;   // the program that made the page
    QString producer;  // the library that wrote the PDF
    QDateTime created;
    // Further rdf:Description elements for the packet (UTF-8), such as the case the page shows.
    QByteArray moreXmp;
};

// The description of the appendix `page` saved at `created`:
//   title    -> the texts of QRLabel2 and QRLabel3 joined by one space, every run of blanks or
//               line breaks one space, none at either end (a label the page lacks is empty)
//   author   -> the expert's name cell QRLabel127 as filled, blanks collapsed the same way
//   creator  -> "Vertebra <version>";  producer -> "Qt <version of the Qt library in use>"
//   created  -> `created` in whole seconds, at its own offset from UTC
PdfDescription DescribeAppendix(const ReportPage& page, const QDateTime& created);

// The time as XMP writes it: "2026-12-13T08:46:49+03:00", "Z" at offset 0.
QString XmpDate(const QDateTime& time);

// The XMP packet (UTF-8) to give QPdfWriter for a PDF/A-1b file: dc:format, dc:title,
// dc:creator (the author, as a list of one), xmp:CreatorTool, xmp:CreateDate
// ("2026-12-13T08:46:49+03:00", "Z" at offset 0), pdf:Producer and the PDF/A-1b identification.
// An empty text is left out; texts are escaped for XML, characters XML cannot carry dropped.
// moreXmp follows the description, inside rdf:RDF, as it is.
QByteArray PdfXmp(const PdfDescription& description);

// Replaces the information dictionary of a PDF laid out as QPdfWriter of Qt 6.4 lays it out
// with one holding /Title, /Author, /Creator, /Producer (UTF-16 texts written in hex) and
// /CreationDate ("D:20261213084649+03'00'", "Z" at offset 0), the same words and instant as
// PdfXmp gives; an empty text is left out.
//   "%PDF-", the information dictionary as the first object, one classic cross-reference table
//   of one subsection from object 0 whose every entry points at its object, a trailer naming
//   /Info and no earlier revision                  -> true; every later offset in the table and
//                                                     startxref moved by the change in size
//   anything else                                  -> false, `error` says what; `pdf` untouched
// Reads nothing but `pdf`; never writes a file.
bool ReplacePdfInformation(QByteArray& pdf, const PdfDescription& description, QString* error);
