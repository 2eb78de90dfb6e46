#pragma once

#include <QString>

// The library's configuration file (INI): the path in R13_CONFIG when set, else r13.conf beside the
// library file, else ~/.config/r13/r13.conf. Values are read afresh on every call.
namespace LibraryConfig {

QString filePath();
// database/rolePassword: the password of the role enabled after each Oracle connection. Never log
// or show it.
QString rolePassword();
// report/footerCaption: the caption at the left of every report page footer.
QString footerCaption();

} // namespace LibraryConfig
