#pragma once
// The calibration parser: decodes the payloads of 'BCAL', 'BLAH', 'PSFA',
// 'PSFM', 'LCOD' version 3 and 'BLSP' blocks, keeps the PDC and LUS tables
// until they are validated and committed, and sends everything to the
// display driver through the host's set-block callback. It never ends the
// process: operations answer true or false and report on the context's
// output with "parser_error: " and "parser_info: " lines. See README.md.

#include <cstddef>
#include <cstdint>
#include <ostream>

#include "tools/calibration_loader/parser/BlockHeader.h"
#include "tools/calibration_loader/parser/ParserContext.h"

namespace calibration_parser {

// Clears the whole context; the output goes to standard output again.
void parser_init(parser_context& context);
// The same clearing, for a context that is used afresh.
void parser_clear(parser_context& context);
void parser_set_callbacks(parser_context& context, const parser_callbacks& callbacks);
// Where the report lines go (standard output unless set).
void parser_set_output(parser_context& context, std::ostream& output);

// Decodes one block. payload holds the block's payload_bytes(header) bytes
// that follow its header; the header's name chooses the reader. False when
// the block is refused (the reason is on the output) or its request was not
// taken by the driver.
bool parser_process_block(parser_context& context, const void* payload, const block_header& header);

// True when a block with this header is refused whatever its payload holds:
// its kind has a largest size ('BCAL', 'BLSP', 'LCOD') and the header's is
// above it. The report lines are those that processing the block prints,
// so the host can refuse it without reading (or holding) its payload.
bool parser_refuses_header(parser_context& context, const block_header& header);

// Checks the PDC and the LUS tables (both, always); true when both are
// complete. Only validated tables are committed.
bool parser_validate(parser_context& context);
// Sends the validated configurations and their tables; true when the driver
// took every one.
bool parser_commit(parser_context& context);
// Frees every table and clears the state; the callbacks and the output stay.
void parser_free(parser_context& context);

// Decodes a whole 'ADCL' container of length bytes, validates, commits and
// frees. False when the container or one of its blocks is not well formed,
// or validation or the commit failed; a block that the parser refuses is
// skipped.
bool parser_parse_bundle(parser_context& context, const std::uint8_t* bytes, std::size_t length);

// The value of width bytes at the cursor, which moves on by width.
std::uint32_t parser_read_le_cursor(parser_context& context, unsigned width);

// Send only the PDC or only the LUS configuration record.
bool parser_send_pdc_config(parser_context& context);
bool parser_send_lus_config(parser_context& context);

}  // namespace calibration_parser
