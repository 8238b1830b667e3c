// plumesaver-idle MINUTES SAVER: runs "SAVER /s" each time a GNOME session has been idle for
// MINUTES. GNOME offers Wayland clients no idle protocol; its compositor tells idleness only
// through the idle monitor on the session bus, so this asks that monitor for an idle watch
// and starts the saver when the watch fires. The saver ends itself on the user's input.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QProcess>

#include <cstdio>
#include <optional>

#include "core/Version.h"

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString kPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString kInterface = QStringLiteral("org.gnome.Mutter.IdleMonitor");

constexpr unsigned kMaxMinutes = 24 * 60;

void Say(const QString& text) { std::fprintf(stderr, "plumesaver-idle: %s\n", qPrintable(text)); }

class IdleStarter : public QObject {
  Q_OBJECT

 public:
  IdleStarter(QDBusConnection bus, quint64 idleMs, QString saver)
      : bus_(std::move(bus)), idleMs_(idleMs), saver_(std::move(saver)), monitorWatcher_(kService, bus_) {
    saverProcess_.setProcessChannelMode(QProcess::ForwardedChannels);
    connect(&saverProcess_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart)
        Say(QStringLiteral("cannot start %1: %2").arg(saver_, saverProcess_.errorString()));
    });
    // A restarted shell forgets every watch: ask the new monitor again.
    connect(&monitorWatcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { Arm(); });
    connect(&monitorWatcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] { idleWatch_.reset(); });
    bus_.connect(kService, kPath, kInterface, QStringLiteral("WatchFired"), this, SLOT(WatchFired(uint)));
  }

  // Adds the idle watch. The monitor keeps it: it fires each time the idle time passes the
  // interval again, so one watch serves every later idle period.
  bool Arm() {
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("AddIdleWatch"))
        << QVariant::fromValue(idleMs_);
    const QDBusReply<uint> reply = bus_.call(call);
    if (!reply.isValid()) {
      Say(QStringLiteral("GNOME's idle monitor (%1) does not answer: %2").arg(kService, reply.error().message()));
      idleWatch_.reset();
      return false;
    }
    idleWatch_ = reply.value();
    return true;
  }

 private slots:
  void WatchFired(uint id) {
    if (!idleWatch_ || id != *idleWatch_) return;
    // One show at a time; the saver's own lock would also turn a second copy away.
    if (saverProcess_.state() != QProcess::NotRunning) return;
    saverProcess_.start(saver_, {QStringLiteral("/s")});
  }

 private:
  QDBusConnection bus_;
  quint64 idleMs_;
  QString saver_;
  QDBusServiceWatcher monitorWatcher_;
  QProcess saverProcess_;
  std::optional<uint> idleWatch_;
};

std::optional<unsigned> ReadMinutes(const QString& text) {
  bool ok = false;
  const unsigned minutes = text.toUInt(&ok);
  if (!ok || minutes == 0 || minutes > kMaxMinutes) return std::nullopt;
  return minutes;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() == 2 && plume::IsVersionOption(args[1].toStdString())) {
    std::printf("%s\n", plume::VersionLine("plumesaver-idle").c_str());
    return 0;
  }
  const std::optional<unsigned> minutes = args.size() == 3 ? ReadMinutes(args[1]) : std::nullopt;
  if (!minutes || args[2].isEmpty()) {
    std::fprintf(stderr,
                 "usage: plumesaver-idle MINUTES SAVER\n"
                 "       plumesaver-idle --version\n"
                 "  runs \"SAVER /s\" each time the GNOME session has been idle for MINUTES (1 to %u)\n",
                 kMaxMinutes);
    return 2;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    Say(QStringLiteral("no session bus: %1").arg(bus.lastError().message()));
    return 1;
  }
  IdleStarter starter(bus, quint64{*minutes} * 60 * 1000, args[2]);
  if (!starter.Arm()) return 1;
  return app.exec();
}

#include "main.moc"
