#pragma once
// The fixed records of the '  CA', 'CDFD' and 'HGOD' blocks.

#include <array>
#include <cstdint>
#include <vector>

namespace loader {

class Tool;

inline constexpr std::size_t ca_record_words = 720;  // 2880 bytes

struct ca_state {
  std::array<std::uint32_t, ca_record_words> record{};
};

// CDFD sub-block payloads, in words (the records the driver takes: a
// 152-byte configuration, 76-byte theta and 140-byte threshold tables):
//   'CDCF'  4 coefficients        configuration words 1-4
//   'CDDG'  33 degamma entries    configuration words 5-37
//   'CTHE'  19 words              one theta table
//   'CTHR'  35 words              one threshold table
inline constexpr std::size_t cdfd_config_words = 38;
inline constexpr std::size_t cdfd_coefficient_words = 4;
inline constexpr std::size_t cdfd_degamma_words = 33;
inline constexpr std::size_t cdfd_theta_words = 19;
inline constexpr std::size_t cdfd_threshold_words = 35;

struct cdfd_state {
  std::array<std::uint32_t, cdfd_config_words> config{};
  bool coefficients_seen = false;
  bool degamma_seen = false;
  std::vector<std::array<std::uint32_t, cdfd_theta_words>> theta;  // in reading order
  std::vector<std::array<std::uint32_t, cdfd_threshold_words>> thresholds;
};

struct hgod_state {
  std::array<std::uint32_t, 4> record{};
};

void check_cdfd_config(Tool& t);
void upload_cdfd_config(Tool& t);
void upload_ca_record(Tool& t);
void upload_cdfd_tables(Tool& t);
void upload_hgod_record(Tool& t);

}  // namespace loader
