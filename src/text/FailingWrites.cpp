#include "FailingWrites.h"

namespace vorendel::text {

namespace {

// Per thread: a guard of a test never reaches the writes of another thread.
thread_local FailingWrites *innermost = nullptr;

}  // namespace

FailingWrites::FailingWrites(WriteStep step, int errorNumber)
    : m_step(step), m_errorNumber(errorNumber), m_outer(innermost)
{
    innermost = this;
}

FailingWrites::~FailingWrites()
{
    innermost = m_outer;
}

int FailingWrites::errorAt(WriteStep step)
{
    if (innermost == nullptr || innermost->m_step != step)
        return 0;
    ++innermost->m_failed;
    return innermost->m_errorNumber;
}

}  // namespace vorendel::text
