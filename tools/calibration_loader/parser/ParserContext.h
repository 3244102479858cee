#pragma once
// The parser's context: the host's callbacks and every table the parser
// keeps until it is validated and committed.

#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <vector>

#include "tools/calibration_loader/parser/LusTable.h"
#include "tools/calibration_loader/parser/PayloadCursor.h"
#include "tools/calibration_loader/parser/Pdc3Table.h"

namespace calibration_parser {

// How the parser reaches the display driver. Both callbacks get the user
// data back as their last argument.
struct parser_callbacks {
  // Sends size bytes of data with a selector and scalarCount u32 scalars
  // (scalars is null when there are none); true when the driver took the
  // block. The data and scalars stay the parser's: the callback copies what
  // it needs to keep.
  std::function<bool(std::uint32_t selector, const void* data, std::uint32_t size,
                     const std::uint32_t* scalars, std::uint32_t scalarCount, void* userData)>
      set_block;
  // The numeric display property key, all bits set when it is absent.
  std::function<std::uint32_t(const char* key, void* userData)> get_property;
  void* user_data = nullptr;
};

inline constexpr std::uint32_t kFlagPdcValidated = 1u << 0;
inline constexpr std::uint32_t kFlagLusValidated = 1u << 1;

// Everything parser_free clears.
struct parser_tables {
  std::uint32_t flags = 0;
  std::uint32_t pdc_version = 0;  // 3 once an 'LCOD' block was seen
  pdc3_config pdc3;

  std::uint16_t bin = 0;
  float weight = 0;
  bool bin_chosen = false;
  float bin_override = 0;  // 0: the display's property decides

  // Most recently read first, as they are sent.
  std::deque<std::unique_ptr<pdc3_table>> pdc_primary;    // the chosen bin
  std::deque<std::unique_ptr<pdc3_table>> pdc_secondary;  // the bin above it
  std::unique_ptr<pdc3_table> pdc_scratch;                // any other bin

  std::uint32_t lus_version = 0;
  lus_config lus;
  std::uint32_t lus_duration_set = 0;
  std::uint32_t lus_entry_size = 0;  // 3 × entries per channel
  std::vector<std::unique_ptr<lus_table>> lus_list;

  PayloadCursor cursor;
};

struct parser_context {
  parser_callbacks callbacks;
  // Where the "parser_error: " and "parser_info: " lines go.
  std::ostream* output = &std::cout;
  parser_tables tables;
};

}  // namespace calibration_parser
