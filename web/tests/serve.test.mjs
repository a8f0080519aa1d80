// The page's server started by hand (scripts/play_web.sh): a port it cannot
// have is said in one line with what to do instead, never as Node's stack
// trace, and a port that is no port is refused before anything starts.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const serve = fileURLToPath(new URL('../serve.mjs', import.meta.url));
const folder = mkdtempSync(join(tmpdir(), 'keno-serve-'));
writeFileSync(join(folder, 'index.html'), '<!doctype html>');
after(() => rmSync(folder, { recursive: true, force: true }));

// Runs serve.mjs until it ends by itself, or until it says it serves (then
// it is stopped): its exit status, or 'serving', and what it printed.
function run(args) {
  return new Promise((done) => {
    const child = spawn(process.execPath, [serve, folder, ...args]);
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('serving ')) child.kill();
    });
    child.stderr.on('data', (d) => (err += d));
    child.on('close', (status) => done({ status: out.includes('serving ') ? 'serving' : status, out, err }));
  });
}

test('a busy port is said, with the way to choose another, and the exit status is 1', async () => {
  const holder = createServer();
  await new Promise((ok) => holder.listen(0, '127.0.0.1', ok));
  const { port } = holder.address();
  try {
    const { status, err } = await run(['--port', String(port)]);
    assert.equal(status, 1);
    assert.equal(
      err,
      `serve.mjs: port ${port} on 127.0.0.1 is busy (another server is using it): ` +
        `choose another port: PORT=${port + 1} scripts/play_web.sh (or --port ${port + 1} here)\n`,
    );
  } finally {
    holder.close();
  }
});

test('a port that is no port number is refused with the usage', async () => {
  for (const port of ['abc', '-1', '65536', '80x', '']) {
    const { status, err } = await run(['--port', port]);
    assert.equal(status, 2, `--port '${port}'`);
    assert.match(err, /^usage: node serve\.mjs FOLDER/, `--port '${port}'`);
  }
});

test('a free port is served', async () => {
  const { status, out } = await run(['--port', '0']);
  assert.equal(status, 'serving');
  assert.match(out, /^serving .* on http:\/\/127\.0\.0\.1:[0-9]+\/\n/);
});
