#pragma once

#include <QString>

#include <memory>

class QPrinter;

namespace ReportEngine {

class Report;
class ReportDocument;

// The paper devices: a produced document written to a PDF file or sent to a printer.
namespace ReportOutput {

// Writes every page to `fileName` (selectable text, embedded fonts); an existing file is replaced only
// by a complete one. Throws ReportError when the file cannot be written.
void writePdf(const ReportDocument &document, const QString &fileName, const QString &title = QString());

// Produces `report` into `fileName` as writePdf() writes its document, with each page written on a
// second thread while the next ones are produced and forgotten once written, and returns the
// document: its page count, styles and images, no page. What the production or the writing throws
// reaches the caller, and the file is then left as it was.
std::unique_ptr<ReportDocument> producePdf(Report &report, const QString &fileName, const QString &title = QString());

// Prints pages `fromPage` to `toPage` (1-based, clamped to the document) on `printer`, set to the
// document's paper with no margins of its own. Throws ReportError when printing cannot start.
void print(const ReportDocument &document, QPrinter &printer, int fromPage, int toPage);

}

} // namespace ReportEngine
