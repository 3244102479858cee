/*
 * Routes each block to the reader for its name and later passes the kept tables to the driver. All
 * state between calls lives in the context: readers fill its tables, validation decides the flags,
 * and commit sends only the groups whose flag is set. Callbacks must be set before the first
 * block, since decoding is refused without a set-block callback.
 */
#include "tools/calibration_loader/parser/Parser.h"

#include "tools/calibration_loader/parser/ParserBlocks.h"
#include "tools/calibration_loader/parser/ParserOutput.h"

namespace calibration_parser {

// Replaces the callbacks and the output too, so both must be set after this call, not before.
void parser_init(parser_context& context) {
  context = parser_context{};
}

void parser_clear(parser_context& context) {
  parser_init(context);
}

void parser_set_callbacks(parser_context& context, const parser_callbacks& callbacks) {
  context.callbacks = callbacks;
}

// Only the address is kept, so the stream must outlive its use by the context.
void parser_set_output(parser_context& context, std::ostream& output) {
  context.output = &output;
}

namespace {

// The largest block of the kind, or 0 when the kind has no limit.
std::uint32_t maxWords(std::uint32_t name) {
  switch (name) {
    case kNameBCAL:
      return kBcalMaxWords;
    case kNameBLSP:
      return kBlspMaxWords;
    case kNameLCOD:
      return kLcod3Words;
    default:
      return 0;
  }
}

// The payload is `length` bytes at `payload`.
bool processBlock(parser_context& context, const void* payload, std::size_t length,
                  const block_header& header) {
  // This holds even for a length of 0: an empty payload still needs a non-null pointer.
  if (!payload) {
    parser_say(context, "parser_error: no data");
    return false;
  }
  if (!context.callbacks.set_block) {
    parser_say(context, "parser_error: no valid set block callback");
    return false;
  }
  // A new cursor starts at offset 0 with no overrun left from the previous block. It points into
  // the caller's buffer without copying it.
  context.tables.cursor = PayloadCursor(static_cast<const std::uint8_t*>(payload), length);
  switch (header.name) {
    case kNameBCAL:
      return parser_read_bcal(context, header);
    case kNameBLAH:
      return parser_read_blah(context, header);
    case kNamePSFA:
      return parser_read_psfa(context, header);
    case kNamePSFM:
      return parser_read_psfm(context, header);
    case kNameLCOD:
      return parser_read_lcod3(context, header);
    case kNameBLSP:
      return parser_read_blsp(context, header);
    default:
      parser_say(context, "parser_error: unknown block name 0x%x\n", header.name);
      return false;
  }
}

}  // namespace

bool parser_process_block(parser_context& context, const void* payload,
                          const block_header& header) {
  return processBlock(context, payload, static_cast<std::size_t>(payload_bytes(header)), header);
}

bool parser_refuses_header(parser_context& context, const block_header& header) {
  std::uint32_t limit = maxWords(header.name);
  // A 'BLSP' header of 20 words passes here without a report; one of 21 goes on to its reader.
  if (limit == 0 || header.size <= limit) return false;
  // The readers refuse such a header before they look at the payload, so
  // an empty one stands in for it and the refusal is theirs, word for word.
  static const std::uint8_t none = 0;
  return !processBlock(context, &none, 0, header);
}

bool parser_validate(parser_context& context) {
  // Both results are taken before they are combined, so a PDC failure doesn't keep the LUS tables
  // from being checked and reported.
  bool pdc = parser_validate_pdc(context);
  bool lus = parser_validate_lus(context);
  return pdc && lus;
}

bool parser_commit(parser_context& context) {
  // Stays true when neither flag is set, as there is nothing to send.
  bool ok = true;
  if (context.tables.flags & kFlagPdcValidated)
    ok = parser_send_pdc_config(context) && parser_send_pdc_tables(context);
  // The earlier result comes last: placed first, a PDC failure would short-circuit and the LUS
  // group would not be sent. Within a group, a refused configuration does hold back its tables.
  if (context.tables.flags & kFlagLusValidated)
    ok = parser_send_lus_config(context) && parser_send_lus_tables(context) && ok;
  return ok;
}

void parser_free(parser_context& context) {
  context.tables = parser_tables{};
}

std::uint32_t parser_read_le_cursor(parser_context& context, unsigned width) {
  return context.tables.cursor.next(width);
}

bool parser_send(parser_context& context, std::uint32_t selector, const void* data,
                 std::uint32_t size, const std::uint32_t* scalars, std::uint32_t scalarCount) {
  // Calling an empty std::function would throw, so a missing callback becomes an ordinary failure.
  if (!context.callbacks.set_block) return false;
  return context.callbacks.set_block(selector, data, size, scalars, scalarCount,
                                     context.callbacks.user_data);
}

// Doesn't look at the validated flag; that check is the commit's.
bool parser_send_pdc_config(parser_context& context) {
  auto& tables = context.tables;
  tables.pdc3.version = tables.pdc_version;
  auto bytes = tables.pdc3.bytes();
  return parser_send(context, 26, bytes.data(), kPdc3ConfigBytes);
}

bool parser_send_lus_config(parser_context& context) {
  auto& tables = context.tables;
  // The version is kept outside the record and must be copied in before bytes() builds what is
  // sent.
  tables.lus.version = tables.lus_version;
  auto bytes = tables.lus.bytes();
  return parser_send(context, 53, bytes.data(), kLusConfigBytes);
}

}  // namespace calibration_parser
