/*
 * Shows the saver's read-me in a single text edit that fills the page with no margins. Load has
 * LoadReadme fetch the file and picks HTML, plain text or an empty page by the kind it reports.
 * HasText then tells whether anything ended up shown.
 */
#include "shells/qt/dialog/ReadmePage.h"

#include <QTextEdit>
#include <QVBoxLayout>

#include "core/dialog/ReadmeFile.h"

namespace plume {

TReadmePage::TReadmePage(QWidget* parent) : QWidget(parent) {
  memo1 = new QTextEdit(this);
  memo1->setObjectName(QStringLiteral("memo1"));
  memo1->setAcceptRichText(true);
  memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(memo1);
}

void TReadmePage::Load(const std::string& path) {
  const TReadme readme = LoadReadme(path);
  // Passing the length converts the whole buffer and does not stop at a zero byte.
  const QString text = QString::fromUtf8(readme.Text.data(), static_cast<qsizetype>(readme.Text.size()));
  switch (readme.Kind) {
    case TReadme::TKind::Html: memo1->setHtml(text); break;
    case TReadme::TKind::Plain: memo1->setPlainText(text); break;
    case TReadme::TKind::Missing: memo1->clear(); break;
  }
}

// False after a missing read-me, which clears the document, and also for an empty file.
bool TReadmePage::HasText() const { return !memo1->document()->isEmpty(); }

}  // namespace plume
