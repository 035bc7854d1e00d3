#pragma once

namespace vorendel::upload {

// The codes of a transfer failure (Failure.code): libcurl's error code (3 a
// server address that cannot be used, 37 a local file that cannot be read,
// 7 no connection, 67 login refused, 9 directory refused, 28 time-out, ...)
// or one of these negative codes for failures of our own (libcurl's codes
// are all positive). Reasons never hold the password; the status lines turn
// the failure into what the person reads.
enum TransferFailureCode : int {
    RequestStillRunning = -2,  // a request started while another runs
    HostKeyNotTrusted = -3,    // SSH: a host key known_hosts lacks, not accepted; the reason names the server
    HostKeyChanged = -4,       // SSH: another host key than known_hosts holds; the reason is the file's path
    TransferModuleMissing = -5,  // the program's transfer module cannot be loaded; the reason says why
    SizeOnServerDiffersCode = -6,  // the file landed, but SIZE told another size than was sent
};

}  // namespace vorendel::upload
