// Runs the browser build headless under node with a folder of the machine shared with it:
//
//   node run_in_node.js SITE HOST_DIR -- FLAGS...
//
// Before the game starts, every file under HOST_DIR is copied into the game's in-memory file
// system under /host; when the game exits, /host is copied back to HOST_DIR (new and changed files
// both), so a test can hand the game a replay and take back the replays and profile it wrote. The
// data package and the game run in one global scope, as a page's scripts do; the exit code is the
// game's.
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const site = path.resolve(process.argv[2]);
const hostDir = path.resolve(process.argv[3]);
const flags = process.argv.slice(4).filter((a, i) => !(i === 0 && a === '--'));
const virtualRoot = '/host';

function copyIn(FS, from, to) {
  FS.mkdirTree(to);
  for (const name of fs.readdirSync(from)) {
    const source = path.join(from, name);
    const target = to + '/' + name;
    const stat = fs.lstatSync(source);
    if (stat.isDirectory()) copyIn(FS, source, target);
    else if (stat.isFile()) FS.writeFile(target, fs.readFileSync(source));
  }
}

function copyOut(FS, from, to) {
  fs.mkdirSync(to, { recursive: true });
  for (const name of FS.readdir(from)) {
    if (name === '.' || name === '..') continue;
    const source = from + '/' + name;
    const target = path.join(to, name);
    const mode = FS.stat(source).mode;
    if (FS.isDir(mode)) copyOut(FS, source, target);
    else if (FS.isFile(mode)) fs.writeFileSync(target, FS.readFile(source));
  }
}

global.require = require;
global.__dirname = site;
global.__filename = path.join(site, 'bocce.js');
global.process = process;
global.Module = {
  arguments: flags,
  locateFile: (name) => path.join(site, name),
  preRun: [() => copyIn(global.Module.FS || global.FS, hostDir, virtualRoot)],
  onGameExit: (code) => {
    copyOut(global.Module.FS || global.FS, virtualRoot, hostDir);
    process.exitCode = code;
    setImmediate(() => process.exit(code));
  },
};
process.chdir(site);
for (const name of ['game-data.js', 'bocce.js']) {
  const file = path.join(site, name);
  if (fs.existsSync(file)) vm.runInThisContext(fs.readFileSync(file, 'utf8'), { filename: file });
}
