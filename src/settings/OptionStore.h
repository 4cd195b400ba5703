#pragma once

class QWidget;

namespace sp {
struct Options;
}

// Reading and writing the stored options under the program's key.
namespace sp::settings {

// At start-up: Houkou, handicap, HGoption and HDmushi_option, in this order, each 0 when
// missing or no number. A value that is not a text shows the wrong-type message in the
// error box (parent errorParent), keeps its option at 0, and the reading goes on.
void readStoredOptions(Options& options, QWidget* errorParent);

// At shut-down.
void writeHoukou(const Options& options);

// On OK in the options dialog: handicap, HGoption, HDmushi_option, in this order.
void writeCheckBoxOptions(const Options& options);

// The network page's switch and port ("WebPublish", "WebPort"), beside the options. Off and
// port 8080 when missing; a value of the wrong type or out of range counts as missing.
struct PublishSettings {
    bool publish = false;
    int port = 8080;
};
PublishSettings readPublishSettings();
void writePublishSettings(const PublishSettings& settings);

} // namespace sp::settings
