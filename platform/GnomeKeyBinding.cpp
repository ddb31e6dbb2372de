#include "platform/GnomeKeyBinding.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace {

const QString kMediaKeys = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
const QString kList = QStringLiteral("custom-keybindings");
const QString kOurs =
    QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/quivermark/");
constexpr int kGsettingsMs = 5000;

// What gsettings printed, without its line end; nothing when it failed.
std::optional<QString> Gsettings(const QStringList& arguments) {
    QProcess gsettings;
    gsettings.start(QStringLiteral("gsettings"), arguments);
    if (!gsettings.waitForFinished(kGsettingsMs) ||
        gsettings.exitStatus() != QProcess::NormalExit || gsettings.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed();
}

// A text in GVariant's notation, as gsettings reads a value.
QString Quoted(const std::string& text) {
    QString quoted = QString::fromStdString(text);
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

bool CanBindInGnome() {
    const QStringList desktops = QProcessEnvironment::systemEnvironment()
                                     .value(QStringLiteral("XDG_CURRENT_DESKTOP"))
                                     .split(QLatin1Char(':'));
    return desktops.contains(QStringLiteral("GNOME")) && Gsettings({"get", kMediaKeys, kList});
}

// The binding's keys first, then its path in the list, so that GNOME never lists a binding
// without its command. The list as gsettings prints it is kept as it stands, others' paths and
// their quoting with it: "@as []" or "['/a/', '/b/']".
bool BindInGnome(const std::string& name, const std::string& command,
                 const std::string& accelerator) {
    const QString binding = kMediaKeys + QStringLiteral(".custom-keybinding:") + kOurs;
    for (const auto& [key, value] :
         {std::pair{"name", &name}, {"command", &command}, {"binding", &accelerator}}) {
        if (!Gsettings({"set", binding, QString::fromLatin1(key), Quoted(*value)}))
            return false;
    }
    const std::optional<QString> list = Gsettings({"get", kMediaKeys, kList});
    if (!list || !list->endsWith(QLatin1Char(']')))
        return false;
    const QString entry = QLatin1Char('\'') + kOurs + QLatin1Char('\'');
    if (list->contains(entry))
        return true;
    const QString longer = list->contains(QLatin1Char('\''))
                               ? list->chopped(1) + QStringLiteral(", ") + entry + QLatin1Char(']')
                               : QLatin1Char('[') + entry + QLatin1Char(']');
    return Gsettings({"set", kMediaKeys, kList, longer}).has_value();
}
