// Lines of the package index from any bytes: the fields and sizes read without
// harm, and a path taken from a line either is refused or stays below the
// installation folder.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "updater/index_format.h"

namespace {

bool staysBelow(const QString& folder, const QString& local) {
    if (local.isEmpty()) return true;
    const QString prefix = folder.endsWith('/') ? folder : folder + '/';
    if (!local.startsWith(prefix)) return false;
    const QString rest = local.mid(prefix.size());
    return !rest.isEmpty() && !rest.split('/').contains("..");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString line =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (indexformat::isSkipped(line)) return 0;
    const QStringList fields = indexformat::fields(line);
    const QString folder = QStringLiteral("/xplane/Resources/plugins");
    const QString base = indexformat::cleanBase(folder);
    for (const QString& field : fields) {
        if (indexformat::readSize(field) < 0) std::abort();
        if (!staysBelow(folder, indexformat::localPath(folder, field))) std::abort();
        if (!staysBelow(base, indexformat::localPathBelow(base, field))) std::abort();
    }
    if (!staysBelow(folder, indexformat::localPath(folder, line))) std::abort();
    return 0;
}
