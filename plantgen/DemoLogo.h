#pragma once

#include <QByteArray>

namespace DemoLogo {

// A company's demo logo: a small 24-bit BMP image, the same bytes for the same company on every run.
QByteArray bmp(int company);

} // namespace DemoLogo
