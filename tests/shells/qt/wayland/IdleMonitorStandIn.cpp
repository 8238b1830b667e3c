// A stand-in for GNOME's idle monitor on a private session bus, speaking its interface:
// every idle watch fires FIRE_AFTER_MS after it was added, as for a user who has walked
// away, and again FIRE_AFTER_MS after each ResetIdletime (the user came back and left
// again); user-active watches fire once, at the next ResetIdletime. Each request is
// written to stdout ("AddIdleWatch 120000"), so a test can see what was asked.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <utility>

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
    idleWatches_.insert(id);
    ArmIdle(id);
    return id;
  }
  uint AddUserActiveWatch() {
    const uint id = ++lastId_;
    Tell("AddUserActiveWatch", 0);
    activeWatches_.insert(id);
    return id;
  }
  void RemoveWatch(uint id) {
    Tell("RemoveWatch", id);
    idleWatches_.remove(id);
    activeWatches_.remove(id);
  }
  void ResetIdletime() {
    Tell("ResetIdletime", 0);
    for (uint id : std::exchange(activeWatches_, {})) emit WatchFired(id);
    for (uint id : idleWatches_) ArmIdle(id);
  }

 signals:
  void WatchFired(uint id);

 private:
  static void Tell(const char* request, quint64 value) {
    std::printf("%s %llu\n", request, static_cast<unsigned long long>(value));
    std::fflush(stdout);
  }

  void ArmIdle(uint id) {
    QTimer::singleShot(fireAfterMs_, this, [this, id] {
      if (idleWatches_.contains(id)) emit WatchFired(id);
    });
  }

  int fireAfterMs_;
  uint lastId_ = 0;
  QSet<uint> idleWatches_, activeWatches_;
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
