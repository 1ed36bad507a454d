const A: React.FC = () => <div title="x">{n}</div>;
