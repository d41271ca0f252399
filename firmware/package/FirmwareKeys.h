#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The two 20-byte constants of firmware handling: the one mixed into a package
// file's digest and the second half of the update-signature key.
//
// They are settings, never compiled-in secrets. Each is taken from, in order:
//   1. the environment: VORLANT_PACKAGE_DIGEST_KEY / VORLANT_UPDATE_SIGNATURE_KEY,
//      40 hexadecimal digits each;
//   2. the key file named by VORLANT_FIRMWARE_KEYS, else "firmware.keys" in the
//      directory given to setKeyDirectory() (a plug-in's Resources folder):
//      lines "package-digest = <40 hex>" and "update-signature = <40 hex>",
//      '#' starts a comment;
//   3. the development values built in here. They are public and shared by the
//      tests, the update emulator and fwpack; they are NOT the values of shipped
//      devices or packages.
// A malformed setting is ignored with a warning that never shows its value.
namespace FirmwareKeys {

using Key = std::array<uint8_t, 20>;

// Where a key came from (for diagnostics; the value itself is never printed).
enum class Source { Environment, KeyFile, Development };

// Sets the folder searched for "firmware.keys" (empty: none).
void setKeyDirectory(const QString &directory);

Key packageDigestKey(Source *source = nullptr);
Key updateSignatureKey(Source *source = nullptr);

// The built-in development values.
Key developmentPackageDigestKey();
Key developmentUpdateSignatureKey();

// Parses exactly 40 hexadecimal digits (surrounding whitespace allowed).
bool parseKey(const QByteArray &text, Key *key);

} // namespace FirmwareKeys
