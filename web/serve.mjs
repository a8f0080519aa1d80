// A plain static web server for the built page, as any host would serve it:
// files of one folder, under a base path, with their content types, and the
// precompressed copies beside them (file.br, file.gz) sent to a browser that
// accepts them, with Content-Encoding set. Revalidation by ETag (304).
// Nothing but Node's own modules.
//
//   node web/serve.mjs FOLDER [--port 8000] [--host 127.0.0.1] [--base /]
//
// Prints "serving FOLDER on URL" once it listens (port 0: any free port). A
// port it cannot have (taken, or below 1024 without root) is said in a line
// with what to do, and the exit status is 1.
import { createReadStream, promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import { extname, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

export const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
};

// The encodings a request accepts, by the Accept-Encoding header (q=0 refuses).
export function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => /^\s*q=([\d.]+)\s*$/.exec(p)).find(Boolean);
    if (q && Number(q[1]) === 0) continue;
    accepted.add(name);
  }
  return accepted;
}

// The file a URL path names inside `root`, or null when it names none (a
// path that climbs out of the folder, a hidden file, a folder).
function fileFor(root, base, urlPath) {
  if (!urlPath.startsWith(base)) return null;
  let rel;
  try {
    rel = decodeURIComponent(urlPath.slice(base.length));
  } catch {
    return null;
  }
  if (rel === '' || rel.endsWith('/')) rel += 'index.html';
  if (rel.includes('\0') || rel.split('/').some((p) => p === '..' || p.startsWith('.'))) return null;
  const file = resolve(root, rel);
  return file.startsWith(root + sep) ? file : null;
}

// The server's `folder` may be changed while it runs (server.setFolder), as
// a host's files are when a new build is put up.
// `encodings` limits the precompressed copies it sends (measurements of a
// host without brotli).
export function createStaticServer(
  folder,
  { base = '/', log = () => {}, encodings = ['br', 'gzip'] } = {},
) {
  let root = resolve(folder);
  if (!base.startsWith('/')) base = '/' + base;
  if (!base.endsWith('/')) base += '/';
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://localhost');
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    if (url.pathname === base.slice(0, -1)) {
      res.writeHead(301, { Location: base + url.search }).end();
      return;
    }
    const file = fileFor(root, base, url.pathname);
    const type = file && CONTENT_TYPES[extname(file)];
    let stat = null;
    if (type) stat = await fs.stat(file).catch(() => null);
    if (!stat || !stat.isFile()) {
      log(404, url.pathname);
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    // The precompressed copy the browser takes, when there is one.
    let sent = file;
    let encoding = null;
    const accepted = acceptedEncodings(req.headers['accept-encoding']);
    for (const [name, suffix] of [
      ['br', '.br'],
      ['gzip', '.gz'],
    ]) {
      if (!accepted.has(name) || !encodings.includes(name)) continue;
      const s = await fs.stat(file + suffix).catch(() => null);
      if (s && s.isFile()) {
        sent = file + suffix;
        stat = s;
        encoding = name;
        break;
      }
    }
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
    const headers = {
      'Content-Type': type,
      'Content-Length': stat.size,
      ETag: etag,
      'Last-Modified': stat.mtime.toUTCString(),
      // Always revalidated: a new build is seen at once, an unchanged file
      // costs a 304.
      'Cache-Control': 'no-cache',
      Vary: 'Accept-Encoding',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    if (req.headers['if-none-match'] === etag) {
      delete headers['Content-Length'];
      log(304, url.pathname);
      res.writeHead(304, headers).end();
      return;
    }
    log(200, url.pathname, encoding || 'identity');
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    createReadStream(sent).pipe(res);
  });
  server.setFolder = (next) => {
    root = resolve(next);
  };
  return server;
}

// What to tell whoever started the server when it cannot listen: most start
// it through scripts/play_web.sh, which takes its port from PORT.
export function listenProblem(error, host, port) {
  const another = (next) => `choose another port: PORT=${next} scripts/play_web.sh (or --port ${next} here)`;
  if (error.code === 'EADDRINUSE')
    return `port ${port} on ${host} is busy (another server is using it): ${another(port < 65535 ? port + 1 : 8000)}`;
  if (error.code === 'EACCES') return `port ${port} on ${host} is only for root; ${another(8000)}`;
  if (error.code === 'EADDRNOTAVAIL' || error.code === 'ENOTFOUND')
    return `${host} is not an address of this machine: serve on 127.0.0.1 (the default) or another of its own`;
  return `cannot serve on ${host}:${port}: ${error.message}`;
}

function main(argv) {
  const options = { port: 8000, host: '127.0.0.1', base: '/' };
  let folder = null;
  let usage = false;
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--port') {
      options.port = /^[0-9]{1,5}$/.test(argv[i + 1] ?? '') ? Number(argv[++i]) : NaN;
      if (!(options.port <= 65535)) usage = true;
    } else if (a === '--host') options.host = argv[++i];
    else if (a === '--base') options.base = argv[++i];
    else if (a === '--log') options.log = (...args) => console.log(...args);
    else folder = a;
  }
  if (!folder || usage || !options.host || options.base === undefined) {
    console.error('usage: node serve.mjs FOLDER [--port N] [--host H] [--base /path/] [--log]');
    console.error('  N is a port number from 0 (any free one) to 65535');
    process.exit(2);
  }
  const server = createStaticServer(folder, options);
  server.on('error', (error) => {
    console.error(`serve.mjs: ${listenProblem(error, options.host, options.port)}`);
    process.exit(1);
  });
  server.listen(options.port, options.host, () => {
    const { port } = server.address();
    let base = options.base.startsWith('/') ? options.base : '/' + options.base;
    if (!base.endsWith('/')) base += '/';
    console.log(`serving ${resolve(folder)} on http://${options.host}:${port}${base}`);
  });
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) main(process.argv.slice(2));
