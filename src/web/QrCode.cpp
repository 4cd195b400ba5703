/*
 * Encodes a text with libqrencode and unpacks its modules into a QrCode; a failed encoding gives
 * size 0 and no modules.
 */
#include "web/QrCode.h"

#include <qrencode.h>

#include <memory>
#include <string>

namespace sp::web {

QrCode qrCode(std::string_view text)
{
    const std::string data(text);
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(data.size()), reinterpret_cast<const unsigned char*>(data.data()),
                          0, QR_ECLEVEL_M),
        &QRcode_free);
    QrCode out;
    if (!code)
        return out;
    out.size = code->width;
    out.dark.resize(static_cast<std::size_t>(out.size) * out.size);
    // libqrencode keeps a module's colour in bit 0; the other bits tell its kind.
    for (std::size_t i = 0; i < out.dark.size(); ++i)
        out.dark[i] = (code->data[i] & 1) != 0;
    return out;
}

} // namespace sp::web
