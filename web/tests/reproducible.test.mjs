// The same source builds the same page, byte for byte: the page's version is a
// hash of its files, so a rebuild of unchanged source put on the host must
// leave it as it was, or every returning player's service worker fetches the
// whole game again. A second build from scratch, in a folder of its own, is
// compared with the page under test (build-web/web/, or KENO_WEB_DIR).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { after, test } from 'node:test';
import { outDir, pageDir, root } from './support.mjs';

const work = mkdtempSync(join(tmpdir(), 'keno-rebuild-'));
after(() => rmSync(work, { recursive: true, force: true }));

// Every file under a folder, by its path inside it.
function files(folder, under = folder) {
  return readdirSync(under, { withFileTypes: true }).flatMap((entry) => {
    const path = join(under, entry.name);
    return entry.isDirectory() ? files(folder, path) : [relative(folder, path)];
  });
}

test('a second build of the same source is the same page, byte for byte', () => {
  assert.ok(existsSync(join(pageDir, 'index.html')), `${pageDir}/index.html is missing: build the web version first`);
  const build = join(work, 'build-web');
  const run = spawnSync('bash', ['scripts/build_web.sh'], {
    cwd: root,
    env: { ...process.env, KENO_WEB_BUILD_DIR: build },
    encoding: 'utf8',
    maxBuffer: 64 << 20,
  });
  const log = join(outDir, 'rebuild.log');
  writeFileSync(log, run.stdout + run.stderr);
  assert.equal(run.status, 0, `the second build failed (see ${log})`);

  const again = join(build, 'web');
  const names = files(pageDir).sort();
  assert.deepEqual(files(again).sort(), names, 'the two builds have other files');
  const differing = names.filter((name) => !readFileSync(join(pageDir, name)).equals(readFileSync(join(again, name))));
  assert.deepEqual(differing, [], 'files that differ between two builds of the same source');
});
