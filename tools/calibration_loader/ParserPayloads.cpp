// The blocks that go whole to the calibration parser: the payload is read
// into a buffer of its exact length and handed over with the block's header.
// What the pass may read bounds every payload (BlockStream.h).

#include "tools/calibration_loader/BlockReaders.h"
#include "tools/calibration_loader/Tool.h"
#include "tools/calibration_loader/parser/Parser.h"

namespace loader {

namespace {

void process(Tool& t, const block_header& h, const char* allocation_error,
             const char* processing_error) {
  // A kind with a largest size is refused on a larger header, before its
  // payload is read or held.
  if (calibration_parser::parser_refuses_header(t.run.parser->context, h)) t.fail(processing_error);
  core::Data payload = read_payload(t, h, allocation_error);
  // An empty payload is still a buffer, so the parser judges it by its rules.
  std::uint8_t none = 0;
  const void* bytes = payload.empty() ? &none : payload.data();
  if (!calibration_parser::parser_process_block(t.run.parser->context, bytes, h))
    t.fail(processing_error);
}

}  // namespace

void read_bcal(Tool& t, const block_header& h) {
  process(t, h, "Could not allocate memory for BCAL data\n", "Could not configure BCAL block\n");
}

void read_blah(Tool& t, const block_header& h) {
  process(t, h, "Could not allocate memory for BLAH data\n", "Could not configure BLAH block\n");
}

void read_blsp(Tool& t, const block_header& h) {
  process(t, h, "Could not allocate memory for BLSP data\n", "Could not process BLSP block\n");
}

void read_lcod_v3(Tool& t, const block_header& h) {
  process(t, h, "Could not allocate memory for PDC data\n", "Could not configure LCOD block\n");
}

void read_psf(Tool& t, const block_header& h) {
  process(t, h, "Could not allocate memory for PSF data\n", "Could not process PSF block\n");
}

}  // namespace loader
