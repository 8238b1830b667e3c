// Shows the settings dialog for the saver this program is started as, the way the saver
// does in its configuration modes: load the settings, show the dialog, run until it closes.
// The end-to-end test drives it under a real X server.
#include <QApplication>

#include "shells/qt/dialog/DistributeConfigForm.h"
#include "core/settings/SaverSetting.h"

int main(int argc, char** argv) {
  plume::LoadSettings(argc > 0 ? argv[0] : "plume_dialog_driver");
  QApplication app(argc, argv);
  plume::TDistributeConfigForm form;
  form.show();
  return app.exec();
}
