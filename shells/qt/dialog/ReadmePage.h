#pragma once
// The "Readme" page: the saver's read-me, rich text or plain, editable but never saved.
#include <QWidget>

#include <string>

class QTextEdit;

namespace plume {

class TReadmePage : public QWidget {
  Q_OBJECT

 public:
  explicit TReadmePage(QWidget* parent = nullptr);

  // Shows the read-me at `path` (nothing when there is none).
  void Load(const std::string& path);
  bool HasText() const;

 private:
  QTextEdit* memo1;
};

}  // namespace plume
