// A stand-in for GNOME's idle monitor on a private session bus, speaking its interface:
// every idle watch fires FIRE_AFTER_MS after it was added, as for a user who has walked
// away. Each request is written to stdout ("AddIdleWatch 120000"), so a test can see what
// was asked.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

class IdleMonitor : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")

 public:
  explicit IdleMonitor(int fireAfterMs) : fireAfterMs_(fireAfterMs) {}

 public slots:
  quint64 GetIdletime() { return 0; }
  uint AddIdleWatch(quint64 interval) {
    const uint id = ++lastId_;
    Tell("AddIdleWatch", interval);
    QTimer::singleShot(fireAfterMs_, this, [this, id] { emit WatchFired(id); });
    return id;
  }
  // The user is never seen coming back here: such watches never fire.
  uint AddUserActiveWatch() {
    Tell("AddUserActiveWatch", 0);
    return ++lastId_;
  }
  void RemoveWatch(uint id) { Tell("RemoveWatch", id); }

 signals:
  void WatchFired(uint id);

 private:
  static void Tell(const char* request, quint64 value) {
    std::printf("%s %llu\n", request, static_cast<unsigned long long>(value));
    std::fflush(stdout);
  }

  int fireAfterMs_;
  uint lastId_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: idle_monitor_stand_in FIRE_AFTER_MS\n");
    return 2;
  }
  IdleMonitor monitor(std::atoi(argv[1]));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), &monitor,
                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
      !bus.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor"))) {
    std::fprintf(stderr, "idle_monitor_stand_in: cannot take the monitor's name: %s\n",
                 qPrintable(bus.lastError().message()));
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}

#include "IdleMonitorStandIn.moc"
