// The web page in a real browser: Debian's chromium, headless, driven by
// puppeteer-core. The page is opened from disk, each picture is loaded
// through its file chooser, and what the page shows and offers for download
// is compared with what the native programs print and write for the same
// picture and options: the report, the exit status, every file byte for
// byte, and the preview canvas pixel for pixel against quadrelle-preview's
// BMP. It also measures the page's conversion of the largest sprite against
// the native program's. With --screenshot, it saves the page showing the
// example as FILE (docs/make_pictures.sh makes the README's that way).
//
//   node browser_test.mjs --page DIR --native DIR --examples DIR
//                         [--work DIR] [--screenshot FILE] [--chromium PROGRAM]
//
// Exits 77 (skipped) when the browser, puppeteer-core (npm ci in this
// folder) or the native programs are not there.

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

function skip(why) {
  console.log('web_page: ' + why + '; skipped');
  process.exit(77);
}

function onPath(program) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, program);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (e) {
      // not in this folder
    }
  }
  return null;
}

const chromium = options.chromium || process.env.QUADRELLE_CHROMIUM || onPath('chromium');
if (!chromium) skip('chromium is not installed (Debian package chromium)');
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch (e) {
  skip('puppeteer-core is not installed (npm ci in ' + path.dirname(new URL(import.meta.url).pathname) + ')');
}
const converter = path.resolve(options.native, 'quadrelle');
const previewer = path.resolve(options.native, 'quadrelle-preview');
for (const program of [converter, previewer]) {
  if (!fs.existsSync(program)) skip('no native ' + program + ' (QUADRELLE_NATIVE_BUILD names the native build)');
}

const failures = [];
function check(what, ok, detail = '') {
  if (!ok) failures.push(what + (detail ? ': ' + detail : ''));
}

// ---- Pictures ------------------------------------------------------------

// The screen's colours, as a 4-bit palette: black, then each bright colour and
// its dark one, white and grey.
const screen = [[0, 0, 0], [255, 0, 0], [177, 0, 0], [0, 255, 0], [0, 177, 0], [0, 0, 255], [0, 0, 177],
  [255, 255, 0], [177, 177, 0], [255, 0, 255], [177, 0, 177], [0, 255, 255], [0, 177, 177], [255, 255, 255],
  [177, 177, 177], [0, 0, 0]];

// An uncompressed 4-bit BMP, its lines bottom first.
function bmp4(width, height, index, palette = screen) {
  const lineBytes = Math.ceil(width / 8) * 4;
  const offset = 14 + 40 + 64;
  const bmp = Buffer.alloc(offset + lineBytes * height);
  bmp.write('BM', 0, 'latin1');
  bmp.writeUInt32LE(bmp.length, 2);
  bmp.writeUInt32LE(offset, 10);
  bmp.writeUInt32LE(40, 14);
  bmp.writeInt32LE(width, 18);
  bmp.writeInt32LE(height, 22);
  bmp.writeUInt16LE(1, 26);
  bmp.writeUInt16LE(4, 28);
  bmp.writeUInt32LE(lineBytes * height, 34);
  bmp.writeUInt32LE(16, 46);
  palette.forEach(([r, g, b], i) => bmp.set([b, g, r, 0], 54 + i * 4));
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const at = offset + (height - 1 - y) * lineBytes + (x >> 1);
      bmp[at] |= x % 2 === 0 ? index(x, y) << 4 : index(x, y);
    }
  }
  return bmp;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// An 8-bit RGBA PNG.
function pngRgba(width, height, color) {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc32(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) raw.set(color(x, y), y * (width * 4 + 1) + 1 + x * 4);
  }
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// The previewer's 4-bit BMP as red, green, blue and alpha, top line first.
function decodeBmp4(bmp) {
  const offset = bmp.readUInt32LE(10);
  const width = bmp.readInt32LE(18);
  const height = bmp.readInt32LE(22);
  const lineBytes = Math.ceil((width * 4) / 32) * 4;
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const byte = bmp[offset + (height - 1 - y) * lineBytes + (x >> 1)];
      const entry = 54 + (x % 2 === 0 ? byte >> 4 : byte & 15) * 4;
      rgba.set([bmp[entry + 2], bmp[entry + 1], bmp[entry], 255], (y * width + x) * 4);
    }
  }
  return { width, height, rgba };
}

// Three 16 x 16 frames on a magenta ground: a square, a cross, a frame.
function sheetIndex(x, y) {
  const f = Math.floor(x / 16), u = x % 16;
  if (f === 0 && u >= 4 && u < 12 && y >= 4 && y < 12) return 1;
  if (f === 1 && (u === 7 || u === 8 || y === 7 || y === 8)) return 3;
  if (f === 2 && (u === 2 || u === 13 || y === 2 || y === 13)) return 13;
  return 9;
}

// Four 16 x 16 frames on a magenta ground: a square, a cross, the square
// again, and a ring of light grey, #C0C0C0 (palette index 15), which the
// levels make white and the nearest colour grey.
const greyPalette = [...screen.slice(0, 15), [192, 192, 192]];
function repeatIndex(x, y) {
  const f = Math.floor(x / 16), u = x % 16;
  if (f === 3) return Math.abs(Math.hypot(u - 7.5, y - 7.5) - 5) < 1.2 ? 15 : 9;
  return sheetIndex((f === 2 ? 0 : f) * 16 + u, y);
}

function wideIndex(x, y) {
  return ((x >> 3) + (y >> 2)) % 15;
}

// A picture of screen colours as red, green, blue and alpha.
function screenPixels(width, height, index) {
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) rgba.set([...screen[index(x, y)], 255], (y * width + x) * 4);
  }
  return { width, height, rgba };
}

// Everything the test writes goes into one folder (--work, the build's),
// removed when every check passed.
const work = options.work ?? os.tmpdir();
fs.mkdirSync(work, { recursive: true });
const fixtures = fs.mkdtempSync(path.join(work, 'quadrelle-web-'));
const rainbow = fs.readFileSync(path.join(options.examples, 'rainbow.bmp'));
const pictures = {
  'rainbow.bmp': rainbow,
  'sheet.bmp': bmp4(48, 16, sheetIndex),
  // A ball on a transparent ground, its edge half transparent.
  'ball.png': pngRgba(24, 20, (x, y) => {
    const d = Math.hypot(x - 11.5, y - 9.5);
    if (d < 7) return [0, 255, 255, 255];
    if (d < 8) return [255, 255, 255, 128];
    return [10, 20, 30, 0];
  }),
  // The file cut inside its pixels.
  'cut.bmp': rainbow.subarray(0, 200),
  // A name that starts like an option, with a mask beside its sprite.
  '-dash.bmp': bmp4(16, 8, (x, y) => (x + y) % 4),
  // A sheet with a frame repeated and a colour off the screen's levels.
  'repeat.bmp': bmp4(64, 16, repeatIndex, greyPalette),
  // The largest sprite.
  'wide.bmp': bmp4(2040, 255, wideIndex),
  // A whole screen.
  'title.bmp': bmp4(256, 192, (x, y) => ((x >> 4) + (y >> 3)) % 15),
  // A picture saved again under the same name: first the sheet, then the
  // example.
  'again.bmp': bmp4(48, 16, sheetIndex),
};
for (const [name, bytes] of Object.entries(pictures)) fs.writeFileSync(path.join(fixtures, name), bytes);

// ---- The native programs -----------------------------------------------

// The converter in a fresh folder holding the picture alone: its report,
// its status and the files it wrote.
function native(name, args) {
  const dir = fs.mkdtempSync(path.join(fixtures, 'native-'));
  fs.writeFileSync(path.join(dir, name), pictures[name]);
  const run = spawnSync(converter, args, { cwd: dir });
  const files = {};
  for (const file of fs.readdirSync(dir).sort()) {
    if (file !== name) files[file] = fs.readFileSync(path.join(dir, file));
  }
  return { dir, status: run.status, report: run.stdout.toString('utf8'), files };
}

function nativePreview(dir, args) {
  const run = spawnSync(previewer, ['-o', 'preview.bmp', ...args], { cwd: dir });
  check('quadrelle-preview ' + args.join(' '), run.status === 0, run.stderr.toString());
  return decodeBmp4(fs.readFileSync(path.join(dir, 'preview.bmp')));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// ---- The page --------------------------------------------------------------

const userData = fs.mkdtempSync(path.join(work, 'quadrelle-chromium-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--user-data-dir=' + userData];
if (process.getuid?.() === 0) args.push('--no-sandbox');
// Time enough for a machine busy with other work: a browser that has not
// started in this long has failed, and so has a step of the page (a
// conversion, a preview drawn) that takes more than a few seconds.
const startPatience = 120000;
const stepPatience = 20000;
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, timeout: startPatience,
  protocolTimeout: startPatience, defaultViewport: { width: 1280, height: 1000 } });

try {
  const page = await browser.newPage();
  page.setDefaultTimeout(stepPatience);
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(pathToFileURL(path.join(options.page, 'index.html')).href);
  await page.evaluate(() => window.quadrellePage.ready());

  // Every control has a label.
  const unlabelled = await page.evaluate(() =>
    [...document.querySelectorAll('input, select, button')]
      .filter((control) => control.labels?.length === 0 && !control.textContent.trim())
      .map((control) => control.id));
  check('every control has a label', unlabelled.length === 0, unlabelled.join(', '));

  const runCount = () => page.evaluate(() => window.quadrellePage.lastRun()?.serial ?? 0);
  // Waits for the page's next conversion after run `before`, `what` having
  // asked for it.
  async function converted(before, what) {
    try {
      await page.waitForFunction((n) => (window.quadrellePage.lastRun()?.serial ?? 0) > n, {}, before);
    } catch (error) {
      throw new Error(`the page converted nothing after ${what}: ${error.message}`);
    }
  }

  // Sets the page's controls, then loads the picture through the chooser
  // and waits for its conversion.
  async function load(name, settings) {
    await page.evaluate((s) => {
      const set = (id, value) => { document.getElementById(id).value = value; };
      set('mode', s.mode ?? '0');
      set('see-through', s.seeThrough ?? '');
      set('see-through-index', s.index ?? '0');
      set('frame-width', s.frame?.[0] ?? '');
      set('frame-height', s.frame?.[1] ?? '');
      set('scale', s.scale ?? '4');
      set('columns', s.columns ?? '0');
      set('shifts', s.shifts ?? '');
      set('packing', s.packing ?? '');
      for (const id of ['screen', 'interleave', 'dedup', 'nearest', 'strict', 'asm', 'c-listing']) {
        document.getElementById(id).checked = !!s[id];
      }
    }, settings);
    const before = await runCount();
    const chooser = await page.$('#picture');
    await chooser.uploadFile(path.join(fixtures, name));
    await converted(before, 'loading ' + name);
  }

  async function shown() {
    return page.evaluate(() => {
      const pixelsOf = (canvas) => {
        const pixels = canvas.width ? canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data : [];
        let binary = '';
        for (let i = 0; i < pixels.length; i += 0x8000) binary += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
        return { width: canvas.width, height: canvas.height, rgba: btoa(binary) };
      };
      const canvas = document.getElementById('preview');
      return {
        drawn: pixelsOf(document.getElementById('drawn')),
        run: window.quadrellePage.lastRun(),
        command: document.getElementById('command').textContent,
        report: document.getElementById('report').textContent,
        marks: [...document.querySelectorAll('#report mark')].map((mark) => mark.textContent),
        status: document.getElementById('status').textContent,
        links: [...document.querySelectorAll('#downloads a')].map((a) => a.download),
        preview: pixelsOf(canvas),
        previewWidth: canvas.style.width,
      };
    });
  }

  // The files each download link offers, read from the link's own object
  // URL in the page: the bytes a click saves, with no download to wait
  // for. (A browser lets a page start one download per user gesture, and
  // a test that clicks each link races that rule.) A link that is not
  // there, or not to an object URL, is its own failure, at once.
  async function download(names) {
    const read = await page.evaluate(async (wanted) => {
      const got = {};
      for (const name of wanted) {
        const link = [...document.querySelectorAll('#downloads a')].find((a) => a.download === name);
        if (!link || !link.href.startsWith('blob:')) {
          got[name] = { error: link ? 'links to ' + link.href : 'no link' };
          continue;
        }
        const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
        let binary = '';
        for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        got[name] = { bytes: btoa(binary) };
      }
      return got;
    }, names);
    const got = {};
    for (const name of names) {
      check(`the download of ${name}`, read[name].bytes !== undefined, read[name].error);
      got[name] = read[name].bytes !== undefined ? Buffer.from(read[name].bytes, 'base64') : null;
    }
    return got;
  }

  // What every case checks: the command line the page shows, its report
  // and status against the native program's, the files and the preview.
  // (`previewFrom`: the native converter's arguments for the files the
  // preview is made of, where they are not the files offered: packed files
  // are previewed as they unpack.)
  async function compare(what, name, nativeArgs, previewArgs, previewFrom = null) {
    const page = await shown();
    const expected = native(name, nativeArgs);
    check(`${what}: the command line`, page.command === 'quadrelle ' + nativeArgs.join(' '), page.command);
    check(`${what}: the report`, page.report === expected.report,
      `page:\n${page.report}\nnative:\n${expected.report}`);
    check(`${what}: the status`, page.run.status === expected.status, `${page.run.status} != ${expected.status}`);
    const names = Object.keys(expected.files);
    check(`${what}: the downloads offered`, JSON.stringify(page.links) === JSON.stringify(names),
      `${page.links} != ${names}`);
    const got = await download(page.links);
    for (const file of names) {
      check(`${what}: ${file} byte for byte`, got[file] !== null && got[file]?.equals(expected.files[file]));
    }
    if (previewArgs) {
      // The page makes the preview one pixel a pixel and lets the browser
      // enlarge it: the native previewer's picture at -s 1, shown -s times
      // as wide.
      const at = previewArgs.indexOf('-s');
      const enlarged = at >= 0 ? Number(previewArgs[at + 1]) : 1;
      const atOne = at >= 0 ? [...previewArgs.slice(0, at), ...previewArgs.slice(at + 2)] : previewArgs;
      const picture = nativePreview(previewFrom ? native(name, previewFrom).dir : expected.dir, atOne);
      check(`${what}: the preview's size`, page.preview.width === picture.width && page.preview.height === picture.height,
        `${page.preview.width} x ${page.preview.height} != ${picture.width} x ${picture.height}`);
      check(`${what}: the preview's pixels`, Buffer.from(page.preview.rgba, 'base64').equals(picture.rgba));
      check(`${what}: the preview enlarged ${enlarged} times`, page.previewWidth === picture.width * enlarged + 'px',
        page.previewWidth);
    } else {
      check(`${what}: no preview`, page.preview.width === 0);
    }
    return page;
  }

  // The example, as the README's first command converts it.
  await load('rainbow.bmp', {});
  const example = await compare('the example', 'rainbow.bmp', ['rainbow.bmp'], ['-m', '0', '-s', '4', 'rainbow.spr']);
  check('the example: no line marked without --strict', example.marks.length === 0, example.marks.join('\n'));
  check('the example: its file named', example.status.includes('rainbow.spr'), example.status);
  if (options.screenshot) await page.screenshot({ path: options.screenshot });

  // A sheet of frames, its ground made see-through by clicking a pixel of it.
  await load('sheet.bmp', { mode: '1', frame: ['16', '16'], scale: '3', columns: '2', asm: true, 'c-listing': true });
  const before = await runCount();
  const box = await (await page.$('#drawn')).boundingBox();
  await page.mouse.click(box.x + 1, box.y + 1);
  await converted(before, 'a click on the picture');
  const sheet = await compare('the sheet', 'sheet.bmp', ['-f', '16x16', '-t', '#FF00FF', '--asm', '--c', 'sheet.bmp', '1'],
    ['-m', '1', '-s', '3', '-f', '16x16', '--columns', '2', '--mask', 'sheet.msk', 'sheet.spr']);

  function checkDrawn(what, shown, expected) {
    check(`${what}: the picture as drawn`, shown.drawn.width === expected.width &&
      shown.drawn.height === expected.height && Buffer.from(shown.drawn.rgba, 'base64').equals(expected.rgba));
  }
  checkDrawn('the sheet', sheet, screenPixels(48, 16, sheetIndex));

  // The example's orange entry, index 15, see-through, in whole blocks.
  await load('rainbow.bmp', { mode: '1', seeThrough: 'index', index: '15' });
  await compare('an index see-through', 'rainbow.bmp', ['-t', '15', 'rainbow.bmp', '1'],
    ['-m', '1', '-s', '4', '--mask', 'rainbow.msk', 'rainbow.spr']);

  // A PNG whose alpha is the mask, inside the sprite file.
  await load('ball.png', { seeThrough: 'alpha', interleave: true, scale: '2' });
  const ball = await compare('the PNG', 'ball.png', ['-t', 'alpha', '--interleave', 'ball.png'],
    ['-m', '0', '-s', '2', '--interleave', 'ball.spr']);
  // Its opaque pixels as they are, its transparent ones with no alpha.
  const ballPixels = Buffer.from(ball.drawn.rgba, 'base64');
  const ballOpaque = Buffer.from([0, 255, 255, 255]);
  check('the PNG: the picture as drawn', ball.drawn.width === 24 && ball.drawn.height === 20 &&
    ballPixels.subarray((9 * 24 + 11) * 4, (9 * 24 + 12) * 4).equals(ballOpaque) && ballPixels[3] === 0);

  // --strict refuses the example's orange, and marks the line that says so.
  await load('rainbow.bmp', { strict: true });
  const strict = await compare('--strict', 'rainbow.bmp', ['--strict', 'rainbow.bmp'], null);
  const orange = strict.report.split('\n').filter((line) => line.startsWith('Not a screen colour:'));
  check('--strict: its lines marked', orange.length > 0 && JSON.stringify(strict.marks) === JSON.stringify(orange),
    strict.marks.join('\n'));
  check('--strict: the failure said', strict.status.includes(orange[0]), strict.status);

  // A damaged file: its message, and nothing to download.
  await load('cut.bmp', {});
  const cut = await compare('a damaged file', 'cut.bmp', ['cut.bmp'], null);
  check('a damaged file: the failure said',
    cut.status.includes('Error: the file is truncated, the pixel data runs past its end!'), cut.status);

  // Shifted copies, repeats stored once, colours by distance. The previewer
  // cannot tell which frame or copy each stored one is: the page shows the
  // stored frames, each one byte column wider than the frame.
  await load('repeat.bmp', { frame: ['16', '16'], seeThrough: 'index', index: '9', shifts: '4', dedup: true,
    nearest: true, scale: '2' });
  const repeat = await compare('shifted copies stored once', 'repeat.bmp',
    ['-f', '16x16', '-t', '9', '--shifts', '4', '--dedup', '--nearest', 'repeat.bmp'],
    ['-m', '0', '-s', '2', '-f', '24x16', '--mask', 'repeat.msk', 'repeat.spr']);
  check('shifted copies stored once: the repeated frame dropped', repeat.report.includes('Stored: 12 of 16'),
    repeat.report);
  // Every copy kept: the previewer shows each frame's copies in a row.
  const kept = await runCount();
  await page.click('#dedup');
  await converted(kept, 'a click on --dedup');
  await compare('shifted copies', 'repeat.bmp', ['-f', '16x16', '-t', '9', '--shifts', '4', '--nearest', 'repeat.bmp'],
    ['-m', '0', '-s', '2', '-f', '16x16', '--shifts', '4', '--mask', 'repeat.msk', 'repeat.spr']);
  // The whole picture one frame, stored once: its copies as stored, each
  // one byte column wider than the picture.
  await page.click('#dedup');
  await converted(kept + 1, 'a click on --dedup');
  const whole = await runCount();
  await page.evaluate(() => {
    document.getElementById('frame-width').value = '';
    document.getElementById('frame-height').value = '';
    document.getElementById('frame-height').dispatchEvent(new Event('change', { bubbles: true }));
  });
  await converted(whole, 'the frame size cleared');
  await compare('a picture\'s shifted copies stored once', 'repeat.bmp',
    ['-t', '9', '--shifts', '4', '--dedup', '--nearest', 'repeat.bmp'],
    ['-m', '0', '-s', '2', '-f', '72x16', '--mask', 'repeat.msk', 'repeat.spr']);

  // A file whose name starts with '-' is the picture, not an option, for
  // both programs.
  await load('-dash.bmp', { seeThrough: 'index', index: '0' });
  await compare('a name that starts with -', '-dash.bmp', ['-t', '0', '--', '-dash.bmp'],
    ['-m', '0', '-s', '4', '--mask', '-dash.msk', '--', '-dash.spr']);

  // A whole screen, with its listing: the screen's blocks, its preview by
  // quadrelle-preview --screen, and no control of masks or frames to use.
  await load('title.bmp', { screen: true, asm: true, scale: '2', seeThrough: 'index', frame: ['16', '16'] });
  await compare('a whole screen', 'title.bmp', ['--screen', '--asm', 'title.bmp'],
    ['--screen', '-s', '2', 'title.screen']);
  const screenOff = await page.evaluate(() =>
    ['mode', 'see-through', 'see-through-index', 'frame-width', 'shifts', 'dedup', 'interleave']
      .filter((id) => !document.getElementById(id).disabled));
  check('a whole screen: the controls of masks, frames and layouts off', screenOff.length === 0, screenOff.join(', '));

  // Packed files, whole and frame by frame: the files the program packs,
  // byte for byte, and the preview of the files as they unpack.
  await load('sheet.bmp', { frame: ['16', '16'], seeThrough: 'index', index: '9', packing: '--zx0', asm: true });
  await compare('packed whole', 'sheet.bmp', ['-f', '16x16', '-t', '9', '--zx0', '--asm', 'sheet.bmp'],
    ['-m', '0', '-s', '4', '-f', '16x16', '--mask', 'sheet.msk', 'sheet.spr'], ['-f', '16x16', '-t', '9', 'sheet.bmp']);
  await load('sheet.bmp', { frame: ['16', '16'], packing: '--zx0-frames', 'c-listing': true });
  await compare('packed frame by frame', 'sheet.bmp', ['-f', '16x16', '--zx0-frames', '--c', 'sheet.bmp'],
    ['-m', '0', '-s', '4', '-f', '16x16', 'sheet.spr'], ['-f', '16x16', 'sheet.bmp']);

  // The MODE that names no layout: the two size bytes only, and nothing to
  // preview.
  await load('rainbow.bmp', { mode: '2' });
  await compare('the size bytes only', 'rainbow.bmp', ['rainbow.bmp', '2'], null);

  // The same file chosen again once the editor saved it anew: the page
  // reads it again, not the bytes it read the first time.
  await load('again.bmp', {});
  pictures['again.bmp'] = rainbow;
  fs.writeFileSync(path.join(fixtures, 'again.bmp'), rainbow);
  await load('again.bmp', {});
  await compare('a file chosen again after it changed', 'again.bmp', ['again.bmp'], ['-m', '0', '-s', '4', 'again.spr']);

  // A field the options do not use stands in no one's way, even holding
  // what the browser would call invalid: the colour, with no see-through.
  await load('rainbow.bmp', {});
  await page.evaluate(() => {
    document.getElementById('see-through-color').value = 'not a colour';
  });
  const pressed = await runCount();
  await page.click('#convert');
  await converted(pressed, 'a press of Convert with an unused field invalid');
  const unused = await compare('a field not in use', 'rainbow.bmp', ['rainbow.bmp'], ['-m', '0', '-s', '4', 'rainbow.spr']);
  check('a field not in use: it is off', await page.evaluate(() => document.getElementById('see-through-color').disabled));
  check('a field not in use: converted', unused.run.status === 0, unused.status);

  // A command line the converter refuses: the page names the control, not
  // the program's --help.
  await load('rainbow.bmp', { frame: ['12', '16'] });
  const refused = await compare('a frame width no multiple of 8', 'rainbow.bmp', ['-f', '12x16', 'rainbow.bmp'], null);
  check('a frame width no multiple of 8: the control named', refused.status.includes('check Frame width (-f)') &&
    !refused.status.includes('--help'), refused.status);
  check('a frame width no multiple of 8: the control marked',
    await page.evaluate(() => document.getElementById('frame-width').getAttribute('aria-invalid') === 'true'));

  // The largest sprite: the same files, and the time of its conversion
  // against the native program's.
  await load('wide.bmp', { scale: '1' });
  const wide = await compare('the largest sprite', 'wide.bmp', ['wide.bmp'], ['-m', '0', '-s', '1', 'wide.spr']);
  checkDrawn('the largest sprite', wide, screenPixels(2040, 255, wideIndex));
  // With no enlargement asked for, a picture wider than the page is shown
  // to fit it, and the report stays above it, where it is seen.
  await load('wide.bmp', { scale: '' });
  const fitted = await page.evaluate(() => {
    const section = document.getElementById('drawn').closest('section').getBoundingClientRect();
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    return { room: section.width, drawn: box('drawn').width, preview: box('preview').width,
      report: box('report').top, pictures: box('drawn').top, window: window.innerHeight };
  });
  check('a picture wider than the page: shown to fit', fitted.drawn <= fitted.room && fitted.preview <= fitted.room,
    JSON.stringify(fitted));
  check('a picture wider than the page: the report seen first', fitted.report < fitted.pictures &&
    fitted.report < fitted.window, JSON.stringify(fitted));
  const times = 21;
  const pageMs = median(await page.evaluate((n) => window.quadrellePage.timeConversion(n), times));
  const dir = fs.mkdtempSync(path.join(fixtures, 'timed-'));
  fs.writeFileSync(path.join(dir, 'wide.bmp'), pictures['wide.bmp']);
  const nativeMs = [];
  for (let i = 0; i < times; i++) {
    const start = performance.now();
    spawnSync(converter, ['wide.bmp'], { cwd: dir, stdio: 'ignore' });
    nativeMs.push(performance.now() - start);
  }
  const ratio = pageMs / median(nativeMs);
  console.log(`web_page: converting 2040 x 255 takes ${ratio.toFixed(2)} x the native program's time ` +
    `(medians of ${times} runs each)`);
  // What a user waits for: the whole press of Convert, the preview and the
  // picture drawn included, at the default enlargement.
  await page.evaluate(() => { document.getElementById('scale').value = ''; });
  const pressMs = median(await page.evaluate((n) => window.quadrellePage.timePress(n), times));
  console.log(`web_page: a press of Convert on 2040 x 255 takes ${(pressMs / median(nativeMs)).toFixed(2)} x the ` +
    `native converter's time (${pressMs.toFixed(1)} ms; medians of ${times} runs each)`);
  check('the largest sprite converts within 3 x the native time', ratio <= 3, ratio.toFixed(2));

  // The keyboard reaches every control, in the order they stand, from the
  // top of the page freshly opened.
  await page.reload();
  await page.evaluate(() => window.quadrellePage.ready());
  // (Controls that do not apply are off, and the keyboard passes them by.)
  const controls = await page.evaluate(() =>
    [...document.querySelectorAll('input:not(:disabled), select:not(:disabled), button, #report')].map((control) => control.id));
  const reached = [];
  for (let i = 0; i < controls.length + 8 && reached.length < controls.length; i++) {
    await page.keyboard.press('Tab');
    const id = await page.evaluate(() => document.activeElement?.id ?? '');
    if (controls.includes(id) && !reached.includes(id)) reached.push(id);
  }
  check('the keyboard reaches every control', JSON.stringify(reached) === JSON.stringify(controls),
    `${reached} != ${controls}`);

  // A picture dropped on the page converts as one chosen.
  const dropped = await runCount();
  await page.evaluate((bytes) => {
    const data = new DataTransfer();
    data.items.add(new File([Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))], 'rainbow.bmp'));
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true }));
  }, rainbow.toString('base64'));
  await converted(dropped, 'a drop');
  await compare('a picture dropped', 'rainbow.bmp', ['rainbow.bmp'], ['-m', '0', '-s', '4', 'rainbow.spr']);

  // The same page from a static web server: the example again.
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://localhost').pathname) || 'index.html';
    const file = path.join(options.page, name);
    if (!fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] ?? 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.evaluate(() => window.quadrellePage.ready());
    await load('rainbow.bmp', {});
    await compare('the example from a web server', 'rainbow.bmp', ['rainbow.bmp'], ['-m', '0', '-s', '4', 'rainbow.spr']);
  } finally {
    server.close();
  }

  const size = ['index.html', 'page.js', 'page.css', 'quadrelle.js']
    .reduce((n, file) => n + fs.statSync(path.join(options.page, file)).size, 0);
  console.log(`web_page: the page, its WebAssembly inside, is ${(size / 1024).toFixed(1)} KiB`);
  check('the page is within 400 KB', size <= 400 * 1024, String(size));
  check('no error in the page', errors.length === 0, errors.join('\n'));
} finally {
  await browser.close();
  fs.rmSync(userData, { recursive: true, force: true });
}

if (failures.length) {
  console.log('web_page: ' + failures.length + ' check(s) failed:\n' + failures.join('\n\n'));
  process.exit(1);
}
fs.rmSync(fixtures, { recursive: true, force: true });
console.log('web_page: the page gives the native programs\' files, reports and previews');
