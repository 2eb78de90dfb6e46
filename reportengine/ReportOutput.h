#pragma once

#include <QString>

class QPrinter;

namespace ReportEngine {

class ReportDocument;

// The paper devices: a produced document written to a PDF file or sent to a printer.
namespace ReportOutput {

// Writes every page to `fileName` (selectable text, embedded fonts); an existing file is replaced only
// by a complete one. Throws ReportError when the file cannot be written.
void writePdf(const ReportDocument &document, const QString &fileName, const QString &title = QString());

// Prints pages `fromPage` to `toPage` (1-based, clamped to the document) on `printer`, set to the
// document's paper with no margins of its own. Throws ReportError when printing cannot start.
void print(const ReportDocument &document, QPrinter &printer, int fromPage, int toPage);

}

} // namespace ReportEngine
