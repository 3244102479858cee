#pragma once
// The block readers, the validation and the sending steps behind Parser.h.
// Each reader decodes the payload at the context's cursor.

#include <cstdint>

#include "tools/calibration_loader/parser/BlockHeader.h"
#include "tools/calibration_loader/parser/ParserContext.h"

namespace calibration_parser {

// The largest blocks the readers take, in words with the header: a larger
// one is refused on its header alone.
inline constexpr std::uint32_t kBcalMaxWords = 13043;
inline constexpr std::uint32_t kBlspMaxWords = 20;
inline constexpr std::uint32_t kLcod3Words = 336;  // exactly

bool parser_read_lcod3(parser_context& context, const block_header& header);
bool parser_read_blsp(parser_context& context, const block_header& header);
bool parser_read_bcal(parser_context& context, const block_header& header);
bool parser_read_blah(parser_context& context, const block_header& header);
bool parser_read_psfa(parser_context& context, const block_header& header);
bool parser_read_psfm(parser_context& context, const block_header& header);

bool parser_validate_pdc(parser_context& context);
bool parser_validate_lus(parser_context& context);
bool parser_send_pdc_tables(parser_context& context);
bool parser_send_lus_tables(parser_context& context);

// The set-block callback, false when there is none.
bool parser_send(parser_context& context, std::uint32_t selector, const void* data,
                 std::uint32_t size, const std::uint32_t* scalars = nullptr,
                 std::uint32_t scalarCount = 0);

}  // namespace calibration_parser
